// The parse of a sample (see SampleParse.h). The frames follow the statements the writer makes:
// a sequence frame for the statements of one alternative (Sequences.cpp), a loop frame for the
// while loop of a repeated group; the choice between alternatives (Alternatives.cpp) picks the
// sequence to push; a rule use pushes the body of the rule's procedure (RuleProcedures.cpp).

#include "sample/SampleParse.h"

#include <algorithm>
#include <unordered_map>

#include "model/GenerationState.h"
#include "sample/ChoiceSets.h"

namespace bramol {

namespace {

bool IsCloser(const TRuleNode* Node) {
  return Node->IsMeta && (Node->Name.First() == ']' || Node->Name.First() == '}');
}

// What a chain of alternatives is the body of, as the writer tells them apart.
enum class TBodyKind : std::uint8_t { RuleBody, OptionalGroup, RepeatedGroup };

bool IsGroupContent(TBodyKind Kind) {
  return Kind != TBodyKind::RuleBody;
}

// The closer that pairs with a group opener, past nested groups; null if the chain has none.
TRuleNode* PairingCloser(TRuleNode* Opener) {
  int depth = 0;
  for (TRuleNode* n = Opener->Next; n; n = n->Next) {
    if (!n->IsMeta) continue;
    if (!IsCloser(n))
      ++depth;
    else if (depth-- == 0)
      return n;
  }
  return nullptr;
}

struct TFrame {
  bool IsLoop = false;
  int TreeNode = 0; // the rule whose procedure runs this frame
  // A sequence: the element to run next, as WriteSequence walks them.
  TRuleNode* Current = nullptr;
  TBodyKind Body = TBodyKind::RuleBody;
  bool Test = false;
  int Count = 0;
  bool Done = false;
  // A loop: its content, and where its last turn began.
  TRuleNode* Content = nullptr;
  std::size_t TurnStart = 0;
  bool Turned = false;
};

class TParser {
public:
  TParser(const std::vector<TSampleToken>& tokens, TChoiceSets& sets,
          const std::function<std::string(const std::string&)>& writtenName,
          const TParseLimits& limits, const std::function<bool()>& giveWay)
      : Tokens(tokens), Sets(sets), WrittenName(writtenName), Limits(limits), GiveWay(giveWay) {}

  TSampleParse Run(TRuleNode* Start) {
    NewNode(Start->Name.str(), -1, false);
    EnterAlternatives(Start->Next, TBodyKind::RuleBody, 0);
    while (!Stack.empty() && !Finished) Step();
    if (!Finished && !Token().AtEnd()) Error({}, "end of input");
    if (Result.Outcome == TParseOutcome::Rejected)
      for (int n = ErrorNode; n >= 0; n = Result.Tree[static_cast<std::size_t>(n)].Parent)
        Result.Tree[static_cast<std::size_t>(n)].OnErrorPath = true;
    return std::move(Result);
  }

private:
  const TSampleToken& Token() const { return Tokens[Pos]; }
  bool In(const std::vector<std::string>& Symbols) const {
    return std::find(Symbols.begin(), Symbols.end(), Token().Symbol) != Symbols.end();
  }

  int NewNode(std::string Text, int Parent, bool IsToken) {
    if (Result.Tree.size() >= Limits.MaxNodes) {
      Stop("the parse tree has more than " + std::to_string(Limits.MaxNodes) + " nodes");
      return Parent;
    }
    const int id = static_cast<int>(Result.Tree.size());
    Result.Tree.push_back({std::move(Text), Parent, {}, IsToken, false});
    if (Parent >= 0) Result.Tree[static_cast<std::size_t>(Parent)].Children.push_back(id);
    return id;
  }

  void Stop(const std::string& Why) {
    if (Finished) return;
    Finished = true;
    Result.Outcome = TParseOutcome::Stopped;
    Result.Error = Why;
  }

  // The error branch of the generated parser: Expected names the symbols it lists (or, empty
  // with Instead set, the end of input).
  void Error(const std::vector<std::string>& Expected, std::string_view What = {}) {
    if (Finished) return;
    Finished = true;
    Result.Outcome = TParseOutcome::Rejected;
    const TSampleToken& t = Token();
    std::string list;
    for (const std::string& e : Expected) {
      if (!list.empty()) list += " or ";
      list += e;
    }
    if (!What.empty()) list = What;
    if (list.empty()) list = "nothing";
    Result.Line = t.Line;
    Result.Column = t.Column;
    Result.ErrorToken = Pos + 1;
    Result.Error = std::to_string(t.Line) + ":" + std::to_string(t.Column) + ": " + list +
                   " expected instead of " + (t.AtEnd() ? std::string(EndOfInputText) : t.Text);
    ErrorNode = Stack.empty() ? 0 : Stack.back().TreeNode;
  }

  void PushSequence(TRuleNode* First, bool Single, TBodyKind Body, int TreeNode) {
    TFrame f;
    f.TreeNode = TreeNode;
    f.Current = First;
    f.Body = Body;
    f.Test = Single && Body != TBodyKind::RepeatedGroup;
    f.Done = First == nullptr;
    Stack.push_back(f);
  }

  // WriteAlternatives: one sequence; an if and else if for two; a case for more. The error
  // branch is a rule body's only.
  void EnterAlternatives(TRuleNode* First, TBodyKind Body, int TreeNode) {
    if (!First) return;
    if (!First->Alt) {
      PushSequence(First, true, Body, TreeNode);
      return;
    }
    std::vector<TRuleNode*> all;
    for (TRuleNode* a = First; a; a = a->Alt) {
      all.push_back(a);
      if (all.size() == 2 && !First->Alt->Alt) break;
    }
    for (TRuleNode* a : all) {
      const std::vector<std::string>& leading = Sets.Leading(a);
      if (Sets.Failed()) return Stop(GenState().GenErrorText.str());
      if (In(leading)) return PushSequence(a, false, Body, TreeNode);
    }
    if (IsGroupContent(Body)) return;
    std::vector<std::string> names;
    for (TRuleNode* a : all)
      for (const std::string& s : Sets.Leading(a)) {
        std::string w = WrittenName(s);
        if (std::find(names.begin(), names.end(), w) == names.end()) names.push_back(std::move(w));
      }
    Error(names);
  }

  // The element after the one a sequence has just run, as WriteSequence finds it.
  static void Advance(TFrame& f) {
    if (!f.Current || !f.Current->Next) {
      f.Done = true;
      return;
    }
    f.Current = f.Current->Next;
    if (IsGroupContent(f.Body) && IsCloser(f.Current)) f.Done = true;
  }

  void Read(int TreeNode) {
    const TSampleToken& t = Token();
    if (!t.AtEnd()) {
      NewNode(t.Symbol + " " + t.Text, TreeNode, true);
      ++Pos;
    }
  }

  void Step() {
    if (++Steps > Limits.MaxSteps)
      return Stop("the parse took more than " + std::to_string(Limits.MaxSteps) + " steps");
    if (GiveWay && Steps % 4096 == 0 && GiveWay()) {
      Finished = true;
      Result.Outcome = TParseOutcome::Abandoned;
      return;
    }
    TFrame& f = Stack.back();
    if (f.IsLoop) {
      const std::vector<std::string>& loop = Sets.Loop(f.Content);
      if (Sets.Failed()) return Stop(GenState().GenErrorText.str());
      if (!In(loop)) {
        Stack.pop_back();
        return;
      }
      if (f.Turned && f.TurnStart == Pos)
        return Stop(std::to_string(Token().Line) + ":" + std::to_string(Token().Column) +
                    ": a repeated group read nothing in its last turn: the generated parser "
                    "would repeat it for ever");
      f.Turned = true;
      f.TurnStart = Pos;
      const int tree = f.TreeNode;
      EnterAlternatives(f.Content, TBodyKind::RepeatedGroup, tree);
      return;
    }
    if (f.Done) {
      Stack.pop_back();
      return;
    }
    TRuleNode* node = f.Current;
    ++f.Count;
    const bool test = f.Test;
    f.Test = true;
    const int tree = f.TreeNode;
    // The guard of a rule or group that leads an optional group's only alternative.
    if ((!node->IsTerminal || node->IsMeta) && test && f.Body == TBodyKind::OptionalGroup &&
        f.Count == 1) {
      const std::vector<std::string>& leading = Sets.Leading(node);
      if (Sets.Failed()) return Stop(GenState().GenErrorText.str());
      if (!In(leading)) {
        Stack.pop_back();
        return;
      }
    }
    if (node->IsMeta) {
      auto [known, added] = Closers.try_emplace(node, nullptr);
      if (added) known->second = PairingCloser(node);
      TRuleNode* closer = known->second;
      if (!closer) return Stop("Closing bracket of group not found");
      TRuleNode* content = node->Next;
      const bool repeated = node->Name.First() == '{';
      f.Current = closer;
      Advance(f);
      if (repeated) {
        TFrame loop;
        loop.IsLoop = true;
        loop.TreeNode = tree;
        loop.Content = content;
        Stack.push_back(loop);
      } else {
        EnterAlternatives(content, TBodyKind::OptionalGroup, tree);
      }
      return;
    }
    if (!node->IsTerminal) {
      Advance(f);
      TRuleNode* rule = FindRule(node->Name.view());
      if (!rule) return Stop("SubRule " + node->Name.str() + " not found");
      const int entered = NewNode(node->Name.str(), tree, false);
      EnterAlternatives(rule->Next, TBodyKind::RuleBody, entered);
      return;
    }
    if (test && Token().Symbol != Sets.SymbolOf(node)) {
      if (f.Body == TBodyKind::OptionalGroup && f.Count == 1) {
        Stack.pop_back(); // the leading test of an optional group has no error branch
        return;
      }
      return Error({node->Name.str()});
    }
    Read(tree);
    Advance(f);
  }

  const std::vector<TSampleToken>& Tokens;
  TChoiceSets& Sets;
  const std::function<std::string(const std::string&)>& WrittenName;
  const TParseLimits& Limits;
  const std::function<bool()>& GiveWay;
  std::vector<TFrame> Stack;
  std::unordered_map<const TRuleNode*, TRuleNode*> Closers; // of the groups met
  std::size_t Pos = 0;
  std::uint64_t Steps = 0;
  bool Finished = false;
  int ErrorNode = 0;
  TSampleParse Result;
};

} // namespace

TSampleParse ParseSample(TRuleNode* Start, const std::vector<TSampleToken>& Tokens,
                         TChoiceSets& Sets,
                         const std::function<std::string(const std::string&)>& WrittenName,
                         const TParseLimits& Limits, const std::function<bool()>& GiveWay) {
  TSampleParse none;
  if (!Start || Tokens.empty()) {
    none.Outcome = TParseOutcome::Stopped;
    none.Error = "No rule defined";
    return none;
  }
  return TParser(Tokens, Sets, WrittenName, Limits, GiveWay).Run(Start);
}

} // namespace bramol
