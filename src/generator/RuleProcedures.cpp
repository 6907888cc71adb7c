// The rule procedures: one parameterless procedure per rule, nested in the procedure of the
// rule that uses it first, or higher where a later use could not reach it there.

#include "generator/CompleteParser.h"
#include "generator/Writer.h"
#include "model/DeepStack.h"
#include "model/GenerationState.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace bramol {

namespace {

// "Process<Name>", with the name's first letter made upper case.
String255 ProcessName(std::string_view Name) {
  String255 process = GeneratedIdentifiers.Process;
  process += CapitalizeFirst(Name);
  return process;
}

// Calls Use for every rule use of the body at Node in the order of the walk (a node, everything
// after it, then its alternatives, those nearest the end of the chain first), until Use returns
// false.
template <class F> void ForEachRuleUse(TRuleNode* Node, F&& Use) {
  std::vector<TRuleNode*> pending;
  while (true) {
    for (; Node; Node = Node->Next) {
      if (StopWalk()) return;
      if (Node->IsTerminal == 0 && !Use(Node)) return;
      if (Node->Alt) pending.push_back(Node->Alt);
    }
    if (pending.empty()) return;
    Node = pending.back();
    pending.pop_back();
  }
}

// Plans the procedures. Every step is a loop, so that chains of rules of any length are planned
// without deep recursion.
class TPlanner {
public:
  TProcedurePlan Plan(TRuleNode* Start) {
    FirstUses(Start);
    if (!Work[0].Callers.empty()) {
      // The main block calls the start rule's procedure, which holds all the others.
      const int main = Add(nullptr);
      Proc(0).Parent = main;
      Proc(main).Children.push_back(0);
      Work[0].Callers.push_back(main);
      Root = main;
      Result.StartHasProcedure = true;
    }
    while (Number(), HoistUnreachable()) {
    }
    Number();
    PlanForwards();
    return std::move(Result);
  }

private:
  // What the plan needs while it is made, beside each procedure.
  struct TWork {
    std::vector<int> Callers; // the procedure of each use, once per use
    int In = 0, Out = 0, Depth = 0;
    // An ancestor further up (a jump pointer): the jumps from any procedure reach any of its
    // ancestors in a number of steps logarithmic in the depth.
    int Jump = 0;
  };

  TProcedurePlan::TProcedure& Proc(int Id) {
    return Result.Procedures[static_cast<std::size_t>(Id)];
  }
  TWork& W(int Id) { return Work[static_cast<std::size_t>(Id)]; }

  int Add(TRuleNode* Rule) {
    Result.Procedures.emplace_back();
    Result.Procedures.back().Rule = Rule;
    Work.emplace_back();
    const int id = static_cast<int>(Result.Procedures.size() - 1);
    if (Rule) Result.Ids.emplace(Rule, id);
    return id;
  }

  // The rules the body of Id uses, in walk order.
  void CollectUses(int Id) {
    std::vector<TProcedurePlan::TUse> uses;
    ForEachRuleUse(Proc(Id).Rule->Next, [&](TRuleNode* Node) {
      TRuleNode* rule = FindRule(Node->Name);
      int used = -1;
      if (rule) {
        const auto known = Result.Ids.find(rule);
        used = known != Result.Ids.end() ? known->second : Add(rule);
      }
      uses.push_back({Node, used});
      return true;
    });
    Proc(Id).Uses = std::move(uses);
  }

  // Each rule nested in the first rule that uses it, in the order the writer meets them.
  void FirstUses(TRuleNode* Start) {
    Add(Start);
    CollectUses(0);
    std::vector<std::pair<int, std::size_t>> frames{{0, 0}};
    std::vector<bool> placed{true};
    while (!frames.empty()) {
      const auto [id, next] = frames.back();
      if (next == Proc(id).Uses.size()) {
        frames.pop_back();
        continue;
      }
      ++frames.back().second;
      const int used = Proc(id).Uses[next].Procedure;
      if (used < 0) continue;
      W(used).Callers.push_back(id);
      placed.resize(Work.size(), false);
      if (placed[static_cast<std::size_t>(used)]) continue;
      placed[static_cast<std::size_t>(used)] = true;
      Proc(used).Parent = id;
      Proc(id).Children.push_back(used);
      CollectUses(used);
      frames.emplace_back(used, 0);
    }
  }

  // Entry and exit numbers, depths, jumps and positions of the procedures under Root.
  void Number() {
    int clock = 0;
    std::vector<std::pair<int, std::size_t>> frames{{Root, 0}};
    W(Root).In = clock++;
    W(Root).Depth = 0;
    W(Root).Jump = Root;
    while (!frames.empty()) {
      const auto [id, next] = frames.back();
      if (next == Proc(id).Children.size()) {
        W(id).Out = clock++;
        frames.pop_back();
        continue;
      }
      ++frames.back().second;
      const int child = Proc(id).Children[next];
      W(child).In = clock++;
      W(child).Depth = W(id).Depth + 1;
      // The jump of a parent that jumps as far as its own jump does is doubled; else the parent.
      const int jump = W(id).Jump;
      W(child).Jump =
          W(id).Depth - W(jump).Depth == W(jump).Depth - W(W(jump).Jump).Depth ? W(jump).Jump : id;
      Proc(child).Position = next;
      frames.emplace_back(child, 0);
    }
  }

  bool Within(int Id, int Outer) { return W(Outer).In <= W(Id).In && W(Id).Out <= W(Outer).Out; }

  // The innermost procedure that encloses both (A or an ancestor of it).
  int Lca(int A, int B) {
    while (!Within(B, A)) A = Within(B, W(A).Jump) ? Proc(A).Parent : W(A).Jump;
    return A;
  }

  // The ancestor of Id (or Id itself) that is a child of Outer, which encloses it.
  int ChildOnTheWay(int Id, int Outer) {
    const int depth = W(Outer).Depth + 1;
    while (W(Id).Depth > depth) Id = W(W(Id).Jump).Depth >= depth ? W(Id).Jump : Proc(Id).Parent;
    return Id;
  }

  // Moves every procedure that one of its callers cannot reach into the innermost procedure that
  // encloses all of them, before the first child there that holds one. True when one moved.
  struct TMove {
    int Id, To, Before;
  };

  bool HoistUnreachable() {
    std::vector<TMove> moves;
    for (int id = 0; id < static_cast<int>(Work.size()); ++id) {
      const int parent = Proc(id).Parent;
      if (id == Root || parent < 0) continue;
      const auto& callers = W(id).Callers;
      if (std::all_of(callers.begin(), callers.end(), [&](int c) { return Within(c, parent); }))
        continue;
      int to = parent;
      for (int c : callers) to = Lca(to, c);
      int before = -1;
      for (int c : callers) {
        if (c == to) continue;
        const int child = ChildOnTheWay(c, to);
        if (before < 0 || Proc(child).Position < Proc(before).Position) before = child;
      }
      moves.push_back({id, to, before});
    }
    if (moves.empty()) return false;
    Move(moves);
    return true;
  }

  // Makes the moves as one after the other: each leaves its parent, and goes before the child
  // Before of its new parent while that is still there, else after the last child. The lists of
  // children they change are each made again once, in one pass.
  void Move(const std::vector<TMove>& Moves) {
    const std::size_t n = Work.size();
    const auto at = [](int Id) { return static_cast<std::size_t>(Id); };
    std::vector<char> gone(n, 0), changed(n, 0);
    std::vector<int> changedLists;
    // What goes before each child, and after the last child of each list, in the order of moves.
    std::vector<int> before(n, -1), last(n, -1), after(n, -1), afterLast(n, -1), next(n, -1);
    const auto change = [&](int List) {
      if (!changed[at(List)]) changedLists.push_back(List);
      changed[at(List)] = 1;
    };
    const auto queue = [&](std::vector<int>& First, std::vector<int>& Last, int Where, int Id) {
      if (First[at(Where)] < 0)
        First[at(Where)] = Id;
      else
        next[at(Last[at(Where)])] = Id;
      Last[at(Where)] = Id;
    };
    for (const TMove& m : Moves) {
      change(Proc(m.Id).Parent);
      change(m.To);
      gone[at(m.Id)] = 1;
      if (m.Before >= 0 && !gone[at(m.Before)])
        queue(before, last, m.Before, m.Id);
      else
        queue(after, afterLast, m.To, m.Id);
      Proc(m.Id).Parent = m.To;
    }
    std::vector<int> children;
    for (const int list : changedLists) {
      children.clear();
      for (const int child : Proc(list).Children) {
        for (int q = before[at(child)]; q >= 0; q = next[at(q)]) children.push_back(q);
        if (!gone[at(child)]) children.push_back(child);
      }
      for (int q = after[at(list)]; q >= 0; q = next[at(q)]) children.push_back(q);
      Proc(list).Children = children;
    }
  }

  // A forward declaration wherever a procedure is called from within a procedure of its own
  // level that is declared before it, just before the first such.
  void PlanForwards() {
    for (int id = 0; id < static_cast<int>(Work.size()); ++id) {
      const int parent = Proc(id).Parent;
      if (id == Root || parent < 0) continue;
      int earliest = -1;
      for (int c : W(id).Callers) {
        if (c == parent || Within(c, id)) continue;
        const int child = ChildOnTheWay(c, parent);
        if (Proc(child).Position < Proc(id).Position &&
            (earliest < 0 || Proc(child).Position < Proc(earliest).Position))
          earliest = child;
      }
      if (earliest >= 0) Proc(earliest).Forwards.push_back(id);
    }
    for (auto& proc : Result.Procedures)
      std::sort(proc.Forwards.begin(), proc.Forwards.end(),
                [&](int a, int b) { return Proc(a).Position < Proc(b).Position; });
  }

  TProcedurePlan Result;
  std::vector<TWork> Work;
  int Root = 0;
};

// DeclareSubRule: "procedure Process<Rule>;" and its procedure, after the forward declarations
// planned before it.
void DeclareSubRule(RuleContext& Rule, int Id) {
  const TProcedurePlan& plan = Rule.Writer.Procedures;
  const TProcedurePlan::TProcedure& planned = plan.Procedures[static_cast<std::size_t>(Id)];
  bool first = true;
  for (int f : planned.Forwards) {
    const TRuleNode* ahead = plan.Procedures[static_cast<std::size_t>(f)].Rule;
    if (ahead->Written) continue;
    if (first) Rule.Writer.BlankLinePending = true;
    first = false;
    const String80 name = ResolveSymbolName(Rule.Writer, ahead->Name, ahead);
    TLine(Rule)
        .Add({"procedure ", GeneratedIdentifiers.Process})
        .Capitalized(name)
        .Add("; forward;")
        .End();
  }
  TRuleNode* found = planned.Rule;
  Rule.Writer.BlankLinePending = true;
  const String80 name = ResolveSymbolName(Rule.Writer, found->Name, found);
  TLine(Rule).Add({"procedure ", GeneratedIdentifiers.Process}).Capitalized(name).Add(";").End();
  if (GenFailed()) return;
  WriteRuleProcedure(Rule.Writer, found, static_cast<std::int32_t>(Rule.Level + 2));
}

// DeclareSubRules: the rule uses of the body of procedure Id in walk order, declaring at its first
// use each rule planned in this procedure, together with those planned before it; then those
// planned here and not used here.
void DeclareSubRules(RuleContext& Rule, int Id) {
  const TProcedurePlan& plan = Rule.Writer.Procedures;
  const TProcedurePlan::TProcedure& mine = plan.Procedures[static_cast<std::size_t>(Id)];
  std::size_t next = 0;
  const auto declareThrough = [&](std::size_t last) {
    while (next <= last && next < mine.Children.size() && !GenFailed()) {
      const int child = mine.Children[next++];
      if (!plan.Procedures[static_cast<std::size_t>(child)].Rule->Written)
        DeclareSubRule(Rule, child);
    }
  };
  for (const TProcedurePlan::TUse& use : mine.Uses) {
    if (use.Procedure < 0) {
      SetGenError("SubRule " + use.Node->Name.str() + " not found", use.Node->SourcePos);
      return;
    }
    const TProcedurePlan::TProcedure& used =
        plan.Procedures[static_cast<std::size_t>(use.Procedure)];
    if (used.Rule->Written) continue;
    if (used.Parent == Id) declareThrough(used.Position);
    if (GenFailed()) return;
  }
  if (!mine.Children.empty()) declareThrough(mine.Children.size() - 1);
}

} // namespace

TProcedurePlan PlanProcedures(TRuleNode* Start) {
  return TPlanner().Plan(Start);
}

// WriteStartRule: the procedures of the rules the start rule reaches, and the main block.
void WriteStartRule(WriterContext& Writer, TRuleNode* Start) {
  Writer.Procedures = PlanProcedures(Start);
  if (!Writer.Procedures.StartHasProcedure) {
    WriteRuleProcedure(Writer, Start, 2);
    return;
  }
  // Other rules call the start rule: its procedure stands on its own, called by the main block.
  RuleContext main(Writer);
  main.Level = 2;
  Writer.BlankLinePending = true;
  const String255 process = ProcessName(Start->Name);
  TLine(main).Add({"procedure ", process, ";"}).End();
  WriteRuleProcedure(Writer, Start, 4);
  TLine(main).Add("begin ").Comment({process}).End();
  WriteCompleteMainStart(main);
  TLine(main).Add({GeneratedIdentifiers.ReadSymbol, ";"}).End();
  TLine(main).Add({process, ";"}).End();
  WriteCompleteInputEnd(main);
  if (GenState().OutputStyle == OutputProgram)
    WriteLine(main, "End.");
  else
    TLine(main).Add("end; ").Comment({process}).End();
  Writer.BlankLinePending = true;
}

// WriteRuleProcedure: its subrules, "begin {Process<Rule>}", the body, and its end.
void WriteRuleProcedure(WriterContext& Writer, TRuleNode* Head, std::int32_t Level) {
  const TNestingLevel level;
  if (level.TooDeep()) {
    SetGenError("Rules nested too deeply", Head->SourcePos);
    return;
  }
  RuleContext rule(Writer);
  rule.Node = Head;
  rule.Level = Level;
  Head->Written = 1;
  const auto planned = Writer.Procedures.Ids.find(Head);
  if (planned != Writer.Procedures.Ids.end()) DeclareSubRules(rule, planned->second);
  const String255 process = ProcessName(Head->Name);
  TLine(rule).Add("begin ").Comment({process}).End();
  const bool mainBlock = Level == 2;
  if (mainBlock) {
    WriteCompleteMainStart(rule);
    TLine(rule).Add({GeneratedIdentifiers.ReadSymbol, ";"}).End();
  }
  WriteAlternatives(rule, Head->Next, TBodyKind::RuleBody);
  if (mainBlock) WriteCompleteInputEnd(rule);
  if (mainBlock && GenState().OutputStyle == OutputProgram)
    WriteLine(rule, "End.");
  else
    TLine(rule).Add("end; ").Comment({process}).End();
  Writer.BlankLinePending = true;
}

} // namespace bramol
