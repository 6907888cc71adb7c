// Shortest sentences. The rule tree is first laid out as places: one before each element of a
// rule body (a terminal, a use of a rule, a group's opener or closer), one at the start and one
// at the end of each rule. Stepping over an element costs the tokens of its shortest sentence
// (a group can always be passed over, so it costs none); entering a rule from a use costs
// nothing. The rules' lengths are settled smallest first, as in Dijkstra's algorithm (Knuth's
// form of it for grammars), and the prefixes are shortest paths over the places.

#include "analysis/Shortest.h"

#include "analysis/Components.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace bramol {

namespace {

constexpr std::uint64_t Longest = NoSentence - 1;

std::uint64_t Add(std::uint64_t A, std::uint64_t B) {
  return A >= Longest - std::min(B, Longest) ? Longest : A + B;
}

} // namespace

TShortest::TShortest(const TRuleNode* RuleList) {
  Index(RuleList);
  SettleLengths();
}

// The places from which the rest of their rule can be empty: back from the rules' ends along
// the steps that read nothing and stay in the rule. Made when an example first needs them.
void TShortest::Prepare() const {
  if (Prepared) return;
  Prepared = true;
  std::vector<std::vector<int>> back(Points.size());
  for (std::size_t p = 0; p < Points.size(); ++p)
    Steps(static_cast<int>(p), [&](int To, std::uint64_t Tokens, bool Call) {
      if (!Call && Tokens == 0) back[static_cast<std::size_t>(To)].push_back(static_cast<int>(p));
    });
  EmptyRest.assign(Points.size(), 0);
  std::vector<int> pending(RuleEnd.begin(), RuleEnd.end());
  for (int e : RuleEnd) EmptyRest[static_cast<std::size_t>(e)] = 1;
  while (!pending.empty()) {
    const int p = pending.back();
    pending.pop_back();
    for (int q : back[static_cast<std::size_t>(p)])
      if (!EmptyRest[static_cast<std::size_t>(q)]) {
        EmptyRest[static_cast<std::size_t>(q)] = 1;
        pending.push_back(q);
      }
  }
  Back = std::move(back);
}

// The shortest way from the start of the start rule to every place, made once for all the
// examples that need no context: Dijkstra's search over the places.
void TShortest::SearchAll() const {
  if (!PlainDist.empty() || RuleNodes.empty()) return;
  PlainDist.assign(Points.size(), NoSentence);
  PlainFrom.assign(Points.size(), -1);
  using TEntry = std::pair<std::uint64_t, int>;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
  PlainDist[static_cast<std::size_t>(RuleStart[0])] = 0;
  queue.push({0, RuleStart[0]});
  while (!queue.empty()) {
    const auto [d, p] = queue.top();
    queue.pop();
    if (d != PlainDist[static_cast<std::size_t>(p)]) continue;
    Steps(p, [&, d = d, p = p](int To, std::uint64_t Tokens, bool) {
      const std::uint64_t nd = Add(d, Tokens);
      if (nd < PlainDist[static_cast<std::size_t>(To)]) {
        PlainDist[static_cast<std::size_t>(To)] = nd;
        PlainFrom[static_cast<std::size_t>(To)] = p;
        queue.push({nd, To});
      }
    });
  }
}

// The tokens of a way over places: the terminals stepped over, and the shortest sentences of
// the rules stepped over (not entered).
bool TShortest::Emit(const std::vector<int>& Path, std::size_t Budget,
                     std::vector<const TRuleNode*>& Out) const {
  const std::size_t size = Out.size();
  for (std::size_t i = 0; i + 1 < Path.size(); ++i) {
    const TPoint& p = Points[static_cast<std::size_t>(Path[i])];
    if (p.Kind == TKind::Terminal) {
      if (Budget == 0) {
        Out.resize(size);
        return false;
      }
      --Budget;
      Out.push_back(p.Node);
    } else if (p.Kind == TKind::Use && Path[i + 1] != p.Other && !Expand(p.UseRule, Budget, Out)) {
      Out.resize(size);
      return false;
    }
  }
  return true;
}

// Every node Index meets is among Nodes: they are all the nodes of the rule list.
int TShortest::PointOf(const TRuleNode* Node) {
  const auto at = std::lower_bound(Nodes.begin(), Nodes.end(), Node, std::less<>());
  int& point = PointAt[static_cast<std::size_t>(at - Nodes.begin())];
  if (point < 0) {
    point = static_cast<int>(Points.size());
    Points.emplace_back();
    Points.back().Node = Node;
  }
  return point;
}

int TShortest::FindPoint(const TRuleNode* Node) const {
  const auto at = std::lower_bound(Nodes.begin(), Nodes.end(), Node, std::less<>());
  if (at == Nodes.end() || *at != Node) return -1;
  return PointAt[static_cast<std::size_t>(at - Nodes.begin())];
}

// Every alternative is one chain of Next links running through the first alternatives of its
// groups; a closer ends the innermost open group. The other alternatives of a group or a body
// hang from the head of its first one and are walked as chains of their own.
void TShortest::Index(const TRuleNode* RuleList) {
  std::vector<const TRuleNode*> pending;
  for (const TRuleNode* node = RuleList;;) {
    for (; node; node = node->Next) {
      Nodes.push_back(node);
      if (node->Alt) pending.push_back(node->Alt);
    }
    if (pending.empty()) break;
    node = pending.back();
    pending.pop_back();
  }
  pending = std::vector<const TRuleNode*>();
  std::sort(Nodes.begin(), Nodes.end(), std::less<>());
  Nodes.erase(std::unique(Nodes.begin(), Nodes.end()), Nodes.end());
  PointAt.assign(Nodes.size(), -1);
  // the heads met, each with its place, laid out as runs once all are known
  std::vector<std::pair<int, int>> heads;
  for (const TRuleNode* r = RuleList; r; r = r->Alt)
    if (r->IsRule &&
        RuleByName.try_emplace(r->Name.view(), static_cast<int>(RuleNodes.size())).second)
      RuleNodes.push_back(r);
  const std::size_t rules = RuleNodes.size();
  Points.reserve(Nodes.size() + rules); // a place per node at most, and the rules' ends
  for (std::size_t r = 0; r < rules; ++r) {
    const int start = PointOf(RuleNodes[r]);
    Points[static_cast<std::size_t>(start)].Kind = TKind::Rule;
    Points[static_cast<std::size_t>(start)].Rule = static_cast<int>(r);
    RuleStart.push_back(start);
  }
  for (std::size_t r = 0; r < rules; ++r) {
    Points.emplace_back();
    Points.back().Kind = TKind::End;
    Points.back().Rule = static_cast<int>(r);
    RuleEnd.push_back(static_cast<int>(Points.size()) - 1);
  }
  UsesOf.assign(rules, {});
  struct TTask {
    const TRuleNode* Head;
    int End; // where the chain goes on when it ends
    int Rule;
  };
  std::vector<TTask> tasks;
  for (std::size_t r = 0; r < rules; ++r)
    for (const TRuleNode* h = RuleNodes[r]->Next; h; h = h->Alt) {
      tasks.push_back({h, RuleEnd[r], static_cast<int>(r)});
      heads.emplace_back(RuleStart[r], PointOf(h));
    }
  std::vector<int> open;
  while (!tasks.empty()) {
    const TTask task = tasks.back();
    tasks.pop_back();
    open.clear();
    for (const TRuleNode* n = task.Head; n; n = n->Next) {
      const int p = PointOf(n);
      const int after = n->Next ? PointOf(n->Next) : task.End;
      TPoint& point = Points[static_cast<std::size_t>(p)];
      point.After = after;
      point.Rule = task.Rule;
      const unsigned char c = n->Name.First();
      if (n->IsMeta && (c == '[' || c == '{')) {
        point.Kind = TKind::Open;
        point.Repeated = c == '{';
        if (n->Next) heads.emplace_back(p, after);
        open.push_back(p);
      } else if (n->IsMeta) {
        point.Kind = TKind::Close;
        if (open.empty()) continue; // a closer of no group: passed over
        const int opener = open.back();
        open.pop_back();
        TPoint& o = Points[static_cast<std::size_t>(opener)];
        o.Other = p;
        Points[static_cast<std::size_t>(p)].Other = opener;
        Points[static_cast<std::size_t>(p)].Repeated = o.Repeated;
        const TRuleNode* first = o.Node->Next;
        for (const TRuleNode* h = first ? first->Alt : nullptr; h; h = h->Alt) {
          heads.emplace_back(opener, PointOf(h));
          tasks.push_back({h, p, task.Rule});
        }
      } else if (n->IsTerminal) {
        point.Kind = TKind::Terminal;
        TerminalsByName[n->Name.view()].push_back(p);
      } else {
        point.Kind = TKind::Use;
        const auto rule = RuleByName.find(n->Name.view());
        if (rule != RuleByName.end()) {
          point.UseRule = rule->second;
          point.Other = RuleStart[static_cast<std::size_t>(rule->second)];
          UsesOf[static_cast<std::size_t>(rule->second)].push_back(p);
        }
      }
    }
  }
  HeadStart.assign(Points.size() + 1, 0);
  for (const auto& [point, head] : heads) ++HeadStart[static_cast<std::size_t>(point) + 1];
  for (std::size_t p = 0; p < Points.size(); ++p) HeadStart[p + 1] += HeadStart[p];
  HeadList.resize(heads.size());
  std::vector<std::size_t> fill(HeadStart.begin(), HeadStart.end() - 1);
  for (const auto& [point, head] : heads) HeadList[fill[static_cast<std::size_t>(point)]++] = head;
}

std::uint64_t TShortest::Cost(const TPoint& P) const {
  switch (P.Kind) {
  case TKind::Terminal:
    return 1;
  case TKind::Use:
    return P.UseRule < 0 ? NoSentence : Lengths[static_cast<std::size_t>(P.UseRule)];
  default:
    return 0;
  }
}

template <class Fn> void TShortest::Steps(int Point, Fn&& Visit) const {
  const TPoint& p = Points[static_cast<std::size_t>(Point)];
  switch (p.Kind) {
  case TKind::Rule:
    for (int h : HeadsOf(Point)) Visit(h, 0, false);
    break;
  case TKind::Terminal:
    Visit(p.After, 1, false);
    break;
  case TKind::Use:
    if (p.UseRule < 0) break;
    if (const std::uint64_t cost = Cost(p); cost != NoSentence) Visit(p.After, cost, false);
    Visit(p.Other, 0, true);
    break;
  case TKind::Open:
    for (int h : HeadsOf(Point)) Visit(h, 0, false);
    if (p.Other >= 0) Visit(p.Other, 0, false);
    break;
  case TKind::Close:
    Visit(p.After, 0, false);
    if (p.Repeated && p.Other >= 0) Visit(p.Other, 0, false);
    break;
  case TKind::End:
    break;
  }
}

// The alternatives of the rule bodies with their terminals and uses, the groups passed over:
// an alternative's length is settled once those of all the rules it uses are, and a rule takes
// the smallest length any of its alternatives reaches.
void TShortest::SettleLengths() {
  const std::size_t rules = RuleNodes.size();
  Lengths.assign(rules, NoSentence);
  Chosen.assign(rules, -1);
  std::vector<std::vector<int>> waitingFor(rules);
  for (std::size_t r = 0; r < rules; ++r)
    for (int head : HeadsOf(RuleStart[r])) {
      TAlternative alt;
      alt.Rule = static_cast<int>(r);
      alt.Head = head;
      const int a = static_cast<int>(Alternatives.size());
      for (int p = head; p >= 0 && Points[static_cast<std::size_t>(p)].Kind != TKind::End;) {
        const TPoint& point = Points[static_cast<std::size_t>(p)];
        if (point.Kind == TKind::Open) {
          if (point.Other < 0) break;
          p = Points[static_cast<std::size_t>(point.Other)].After;
          continue;
        }
        if (point.Kind == TKind::Terminal) alt.Sum = Add(alt.Sum, 1);
        if (point.Kind == TKind::Use) {
          if (point.UseRule < 0) {
            alt.Possible = false;
          } else {
            ++alt.Waiting;
            waitingFor[static_cast<std::size_t>(point.UseRule)].push_back(a);
          }
        }
        p = point.After;
      }
      Alternatives.push_back(alt);
    }
  using TEntry = std::pair<std::uint64_t, int>; // length, alternative
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
  for (std::size_t a = 0; a < Alternatives.size(); ++a)
    if (Alternatives[a].Possible && Alternatives[a].Waiting == 0)
      queue.push({Alternatives[a].Sum, static_cast<int>(a)});
  while (!queue.empty()) {
    const auto [length, a] = queue.top();
    queue.pop();
    const auto r = static_cast<std::size_t>(Alternatives[static_cast<std::size_t>(a)].Rule);
    if (Chosen[r] >= 0) continue;
    Chosen[r] = a;
    Lengths[r] = length;
    for (int user : waitingFor[r]) {
      TAlternative& alt = Alternatives[static_cast<std::size_t>(user)];
      if (!alt.Possible) continue;
      alt.Sum = Add(alt.Sum, length);
      if (--alt.Waiting == 0) queue.push({alt.Sum, user});
    }
  }
}

std::uint64_t TShortest::Length(const TRuleNode* Rule) const {
  const auto at = RuleByName.find(Rule->Name.view());
  if (at == RuleByName.end() || RuleNodes[static_cast<std::size_t>(at->second)] != Rule)
    return NoSentence;
  return Lengths[static_cast<std::size_t>(at->second)];
}

// The shortest sentence of a rule: its chosen alternative, groups passed over, each use of a
// rule replaced by that rule's chosen alternative; the places still to walk are kept on a list.
bool TShortest::Expand(int Rule, std::size_t& Budget, std::vector<const TRuleNode*>& Out) const {
  if (Rule < 0 || Lengths[static_cast<std::size_t>(Rule)] > Budget) return false;
  std::vector<int> pending{
      Alternatives[static_cast<std::size_t>(Chosen[static_cast<std::size_t>(Rule)])].Head};
  while (!pending.empty()) {
    int p = pending.back();
    pending.pop_back();
    while (p >= 0 && Points[static_cast<std::size_t>(p)].Kind != TKind::End) {
      const TPoint& point = Points[static_cast<std::size_t>(p)];
      if (point.Kind == TKind::Open) {
        p = point.Other < 0 ? -1 : Points[static_cast<std::size_t>(point.Other)].After;
        continue;
      }
      if (point.Kind == TKind::Terminal) {
        if (Budget == 0) return false;
        --Budget;
        Out.push_back(point.Node);
      }
      if (point.Kind == TKind::Use) {
        pending.push_back(point.After);
        const auto used = static_cast<std::size_t>(point.UseRule);
        p = Alternatives[static_cast<std::size_t>(Chosen[used])].Head;
        continue;
      }
      p = point.After;
    }
  }
  return true;
}

bool TShortest::Sentence(const TRuleNode* Rule, std::size_t MaxTokens,
                         std::vector<const TRuleNode*>& Out) const {
  const auto at = RuleByName.find(Rule->Name.view());
  if (at == RuleByName.end() || RuleNodes[static_cast<std::size_t>(at->second)] != Rule)
    return false;
  const std::size_t size = Out.size();
  std::size_t budget = MaxTokens;
  if (Expand(at->second, budget, Out)) return true;
  Out.resize(size);
  return false;
}

// Dijkstra's search from the start of the start rule over the places, each in two states: with
// Next given (the places from which the symbol looked for can come next in their rule), state 1
// is a place whose rule, once done, can be followed by that symbol. The target is Target, in a
// state in which the symbol can come next from the place Past.
bool TShortest::Search(int Target, int Past, const std::vector<char>* Next, std::size_t MaxWork,
                       std::vector<const TRuleNode*>& Out) const {
  if (RuleNodes.empty()) return false;
  const std::size_t states = Points.size() * 2;
  if (Dist.size() != states) {
    Dist.assign(states, NoSentence);
    From.assign(states, -1);
  }
  std::vector<int> touched;
  struct TCleanUp {
    std::vector<int>& Touched;
    std::vector<std::uint64_t>& Dist;
    std::vector<int>& From;
    ~TCleanUp() {
      for (int s : Touched) {
        Dist[static_cast<std::size_t>(s)] = NoSentence;
        From[static_cast<std::size_t>(s)] = -1;
      }
    }
  } cleanUp{touched, Dist, From};
  using TEntry = std::pair<std::uint64_t, int>;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
  const int start = RuleStart[0] * 2;
  Dist[static_cast<std::size_t>(start)] = 0;
  touched.push_back(start);
  queue.push({0, start});
  std::size_t work = 0;
  int found = -1;
  while (!queue.empty() && found < 0) {
    // plain names, not a structured binding: the lambdas below capture them
    const auto d = queue.top().first;
    const auto s = queue.top().second;
    queue.pop();
    if (d != Dist[static_cast<std::size_t>(s)]) continue;
    if (++work > MaxWork) return false;
    const int p = s / 2, context = s % 2;
    if (p == Target) {
      const auto a = static_cast<std::size_t>(Past);
      if (!Next || (*Next)[a] || (EmptyRest[a] && context == 1)) {
        found = s;
        break;
      }
    }
    Steps(p, [&](int To, std::uint64_t Tokens, bool Call) {
      int c = context;
      if (Call && Next) {
        const auto after = static_cast<std::size_t>(Points[static_cast<std::size_t>(p)].After);
        c = (*Next)[after] || (EmptyRest[after] && context == 1) ? 1 : 0;
      }
      const int t = To * 2 + c;
      const std::uint64_t nd = Add(d, Tokens);
      if (nd < Dist[static_cast<std::size_t>(t)]) {
        if (Dist[static_cast<std::size_t>(t)] == NoSentence) touched.push_back(t);
        Dist[static_cast<std::size_t>(t)] = nd;
        From[static_cast<std::size_t>(t)] = s;
        queue.push({nd, t});
      }
    });
  }
  if (found < 0 || Dist[static_cast<std::size_t>(found)] > MaxWork - std::min(work, MaxWork))
    return false;
  std::vector<int> path;
  for (int s = found; s >= 0; s = From[static_cast<std::size_t>(s)]) path.push_back(s / 2);
  std::reverse(path.begin(), path.end());
  return Emit(path, MaxWork - work, Out);
}

bool TShortest::Prefix(const TRuleNode* Node, std::size_t MaxWork,
                       std::vector<const TRuleNode*>& Out) const {
  const int at = FindPoint(Node);
  if (at < 0) return false;
  SearchAll();
  if (PlainDist.empty() || PlainDist[static_cast<std::size_t>(at)] > MaxWork) return false;
  std::vector<int> path;
  for (int p = at; p >= 0; p = PlainFrom[static_cast<std::size_t>(p)]) {
    if (path.size() > MaxWork) return false;
    path.push_back(p);
  }
  std::reverse(path.begin(), path.end());
  return Emit(path, MaxWork, Out);
}

bool TShortest::PrefixPastGroup(const TRuleNode* Opener, std::string_view Symbol,
                                const TSymbolTest& IsSymbol, std::size_t MaxWork,
                                std::vector<const TRuleNode*>& Out) const {
  const int at = FindPoint(Opener);
  if (at < 0) return false;
  const TPoint& open = Points[static_cast<std::size_t>(at)];
  if (open.Kind != TKind::Open || open.Other < 0) return false;
  Prepare();
  // the places from which the symbol can come next in their rule: back from its terminals
  // along the steps that read nothing, and from the start of a rule to its uses
  std::vector<char> next(Points.size(), 0);
  std::size_t work = 0;
  // the terminals of a symbol are looked for once, among all the names
  auto [seeds, added] = TerminalsOf.try_emplace(std::string(Symbol));
  if (added)
    for (const auto& [name, places] : TerminalsByName) {
      ++work;
      if (IsSymbol(name)) seeds->second.insert(seeds->second.end(), places.begin(), places.end());
    }
  std::vector<int> pending = seeds->second;
  for (int p : pending) next[static_cast<std::size_t>(p)] = 1;
  const auto mark = [&](int Q) {
    if (next[static_cast<std::size_t>(Q)]) return;
    next[static_cast<std::size_t>(Q)] = 1;
    pending.push_back(Q);
  };
  while (!pending.empty()) {
    if (++work > MaxWork) return false;
    const int p = pending.back();
    pending.pop_back();
    for (int q : Back[static_cast<std::size_t>(p)]) mark(q);
    const TPoint& point = Points[static_cast<std::size_t>(p)];
    if (point.Kind == TKind::Rule)
      for (int u : UsesOf[static_cast<std::size_t>(point.Rule)]) mark(u);
  }
  const int past = Points[static_cast<std::size_t>(open.Other)].After;
  if (past < 0) return false;
  // where it comes next in the group's own rule, the shortest way to the group will do
  if (next[static_cast<std::size_t>(past)]) return Prefix(Opener, MaxWork, Out);
  return Search(at, past, &next, MaxWork - std::min(work, MaxWork), Out);
}

namespace {

// The nodes on a cycle of Edges (a node that reaches itself): those of a strongly connected
// component of more than one node, and those with an edge to themselves.
std::vector<char> OnCycles(const std::vector<std::vector<int>>& Edges) {
  std::vector<char> cyclic(Edges.size(), 0);
  for (std::size_t v = 0; v < Edges.size(); ++v)
    if (std::find(Edges[v].begin(), Edges[v].end(), static_cast<int>(v)) != Edges[v].end())
      cyclic[v] = 1;
  analysis::ForEachComponent(
      Edges.size(), [&](std::size_t v) -> const std::vector<int>& { return Edges[v]; },
      [](std::size_t) { return true; },
      [&](const std::vector<int>& component) {
        if (component.size() > 1)
          for (int c : component) cyclic[static_cast<std::size_t>(c)] = 1;
      });
  return cyclic;
}

} // namespace

// The rules with no sentence that reach themselves through uses, outside groups, of rules with
// none. A rule that can call itself before it reads a symbol is left out: its left recursion
// is what the user is told of.
std::vector<const TRuleNode*> TShortest::NeverEnding() const {
  const std::size_t rules = RuleNodes.size();
  std::vector<std::vector<int>> uses(rules);
  for (const TAlternative& alt : Alternatives) {
    const auto r = static_cast<std::size_t>(alt.Rule);
    if (Lengths[r] != NoSentence) continue;
    for (int p = alt.Head; p >= 0 && Points[static_cast<std::size_t>(p)].Kind != TKind::End;) {
      const TPoint& point = Points[static_cast<std::size_t>(p)];
      if (point.Kind == TKind::Open) {
        if (point.Other < 0) break;
        p = Points[static_cast<std::size_t>(point.Other)].After;
        continue;
      }
      if (point.Kind == TKind::Use && point.UseRule >= 0 &&
          Lengths[static_cast<std::size_t>(point.UseRule)] == NoSentence)
        uses[r].push_back(point.UseRule);
      p = point.After;
    }
  }
  const std::vector<char> cyclic = OnCycles(uses);
  if (std::find(cyclic.begin(), cyclic.end(), 1) == cyclic.end()) return {};
  // the rules each rule can call before it reads a symbol: the uses reached from its start
  // through steps that read nothing
  std::vector<std::vector<int>> leading(rules);
  std::vector<char> seen(Points.size(), 0);
  std::vector<int> pending;
  for (std::size_t r = 0; r < rules; ++r) {
    pending.assign(1, RuleStart[r]);
    seen[static_cast<std::size_t>(RuleStart[r])] = 1;
    while (!pending.empty()) {
      const int p = pending.back();
      pending.pop_back();
      Steps(p, [&](int To, std::uint64_t Tokens, bool Call) {
        if (Call) leading[r].push_back(Points[static_cast<std::size_t>(p)].UseRule);
        if (Call || Tokens != 0 || seen[static_cast<std::size_t>(To)]) return;
        seen[static_cast<std::size_t>(To)] = 1;
        pending.push_back(To);
      });
    }
  }
  const std::vector<char> leftRecursive = OnCycles(leading);
  std::vector<const TRuleNode*> out;
  for (std::size_t r = 0; r < rules; ++r)
    if (cyclic[r] && !leftRecursive[r]) out.push_back(RuleNodes[r]);
  return out;
}

} // namespace bramol
