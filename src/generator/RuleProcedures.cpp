// The rule procedures: one parameterless procedure per rule, nested in the procedure of the
// rule that uses it first.

#include "generator/Writer.h"
#include "model/DeepStack.h"
#include "model/GenerationState.h"

#include <string>
#include <vector>

namespace bramol {

namespace {

bool Failed() {
  return GenState().GenError != 0;
}

std::string ProcessName(std::string_view Name) {
  return GeneratedIdentifiers.Process + CapitalizeFirst(Name).str();
}

// DeclareSubRule: "procedure Process<Rule>;" and its procedure, unless the rule has one.
void DeclareSubRule(RuleContext& Rule, TRuleNode* Node) {
  const String80 name = Node->Name;
  TRuleNode* found = FindRule(name);
  if (!found) {
    SetGenError("SubRule " + name.str() + " not found", Node->SourcePos);
    return;
  }
  if (found->Written) return;
  Rule.Writer.BlankLinePending = true;
  WriteLine(Rule, "procedure " + ProcessName(ResolveSymbolName(Rule.Writer, name, Node)) + ";");
  if (Failed()) return;
  WriteRuleProcedure(Rule.Writer, found, static_cast<std::int32_t>(Rule.Level + 2));
}

// DeclareSubRules: the walk from Node (a node, its Next, then its Alt) declaring every rule used.
void DeclareSubRules(RuleContext& Rule, TRuleNode* Node) {
  std::vector<TRuleNode*> pending;
  while (true) {
    for (; Node; Node = Node->Next) {
      if (Node->IsTerminal == 0) DeclareSubRule(Rule, Node);
      if (Failed()) return;
      if (Node->Alt) pending.push_back(Node->Alt);
    }
    if (pending.empty()) return;
    Node = pending.back();
    pending.pop_back();
  }
}

} // namespace

// WriteRuleProcedure: its subrules, "begin {Process<Rule>}", the body, and its end.
void WriteRuleProcedure(WriterContext& Writer, TRuleNode* Head, std::int32_t Level) {
  if (StackNearlyFull()) {
    SetGenError("Rules nested too deeply", Head->SourcePos);
    return;
  }
  RuleContext rule(Writer);
  rule.Node = Head;
  rule.Level = Level;
  Head->Written = 1;
  DeclareSubRules(rule, Head->Next);
  const std::string process = ProcessName(Head->Name);
  WriteLine(rule, "begin " + PascalComment(process));
  if (Level == 2) WriteLine(rule, std::string(GeneratedIdentifiers.ReadSymbol) + ";");
  WriteAlternatives(rule, Head->Next, TBodyKind::RuleBody);
  if (Level == 2 && GenState().OutputStyle == OutputProgram)
    WriteLine(rule, "End.");
  else
    WriteLine(rule, "end; " + PascalComment(process));
  Writer.BlankLinePending = true;
}

} // namespace bramol
