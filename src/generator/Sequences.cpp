// Sequences: terminal tests kept open to the end of the sequence, rule calls, and groups.

#include "generator/Writer.h"
#include "model/GenerationState.h"

#include <string>

namespace bramol {

namespace {

bool Failed() {
  return GenState().GenError != 0;
}

// A node that closes a group of the given kind: a bracket of the notation, not a string.
bool IsCloser(const TRuleNode* Node, char Closer) {
  return Node->IsMeta && Node->Name.First() == Closer;
}

// CloseTests: the tests the sequence opened, innermost first, each with its error branch.
void CloseTests(RuleContext& Rule, std::int32_t SavedTests, std::int32_t SavedOptional) {
  const auto& id = GeneratedIdentifiers;
  while ((Rule.OptionalTests - SavedOptional) + SavedTests < Rule.OpenTests) {
    --Rule.OpenTests;
    const std::string t =
        CapitalizeFirst(Rule.OpenTestNames[static_cast<std::size_t>(Rule.OpenTests)]).str();
    Rule.OpenTestNames.pop_back();
    WriteLine(Rule, "end " + PascalComment(id.Process + t));
    WriteLine(Rule, std::string("else ") + id.PrintError + "('" +
                        PascalString(t + " " + id.Expected) + "');");
  }
}

// CloseOptionalTests: the leading tests of optional groups, without error branch.
void CloseOptionalTests(RuleContext& Rule, std::int32_t SavedOptional) {
  while (Rule.OptionalTests > SavedOptional) {
    --Rule.OpenTests;
    const std::string t =
        CapitalizeFirst(Rule.OpenTestNames[static_cast<std::size_t>(Rule.OpenTests)]).str();
    Rule.OpenTestNames.pop_back();
    WriteLine(Rule, "end; " + PascalComment(GeneratedIdentifiers.Process + t));
    --Rule.OptionalTests;
  }
}

// Moves Current to the closer of its group; a chain without one ends the generation.
void MoveToCloser(TRuleNode*& Current, char Closer) {
  while (Current && !IsCloser(Current, Closer)) Current = Current->Next;
  if (!Current) SetGenError("Closing bracket of group not found");
}

// WriteGroup: a while loop for "{ }", the guarded content for "[ ]"; Current ends on the closer.
void WriteGroup(RuleContext& Rule, TRuleNode*& Current) {
  WriterContext& w = Rule.Writer;
  const TRuleNode* group = Current;
  const String80 g = group->Name;
  Current = group->Next;
  if (g.First() != '{' && g.First() != '[') {
    SetGenError("Fatal Error. [ or { expected instead of " + g.str(), group->SourcePos);
    return;
  }
  if (!Current) {
    SetGenError("Closing bracket of group not found", group->SourcePos);
    return;
  }
  w.VisitedNames.clear();
  w.FirstSetText.clear();
  w.FirstSetCount = 0;
  FirstSymbols(w, Current);
  TRuleNode* content = Current;
  if (g.First() == '{') {
    WriteLine(Rule, "while " + WhileCondition(w) + " do");
    WriteLine(Rule, "begin");
    Rule.Level += 2;
    WriteAlternatives(Rule, content, TBodyKind::RepeatedGroup);
    Rule.Level -= 2;
    WriteLine(Rule, "end;");
    MoveToCloser(Current, CloserOf(TBodyKind::RepeatedGroup));
  } else {
    WriteAlternatives(Rule, content, TBodyKind::OptionalGroup);
    MoveToCloser(Current, CloserOf(TBodyKind::OptionalGroup));
  }
  w.VisitedNames.clear();
}

// WriteElement: a group, a rule call, or a terminal with its test, comment and read.
void WriteElement(RuleContext& Rule, TRuleNode*& Current, bool TestTerminals, TBodyKind BodyKind,
                  int Count) {
  const auto& id = GeneratedIdentifiers;
  TRuleNode* node = Current;
  if (node->IsMeta) {
    WriteGroup(Rule, Current);
    return;
  }
  const String80 n = node->Name;
  if (node->IsTerminal == 0) {
    WriteLine(Rule,
              id.Process + CapitalizeFirst(ResolveSymbolName(Rule.Writer, n, node)).str() + ";");
    return;
  }
  if (TestTerminals) {
    WriteLine(Rule, std::string("if ") + id.SymbolType + " = Symb" +
                        CapitalizeFirst(ResolveSymbolName(Rule.Writer, n, node)).str() + " then");
    if (Failed()) return;
    WriteLine(Rule, "begin");
    Rule.OpenTestNames.push_back(n);
    ++Rule.OpenTests;
    if (BodyKind == TBodyKind::OptionalGroup && Count == 1) ++Rule.OptionalTests;
  }
  WriteLine(Rule, PascalComment(std::string(id.ReadSymbolAfter) + " " + CapitalizeFirst(n).str()));
  WriteLine(Rule, std::string(id.ReadSymbol) + ";");
}

} // namespace

// WriteSequence: the elements of one alternative, then the tests it opened closed again.
void WriteSequence(RuleContext& Rule, TRuleNode* First, bool Single, TBodyKind BodyKind) {
  bool testTerminals = Single && BodyKind != TBodyKind::RepeatedGroup;
  const std::int32_t savedTests = Rule.OpenTests;
  const std::int32_t savedOptional = Rule.OptionalTests;
  int count = 0;
  TRuleNode* current = First;
  const char closer = CloserOf(BodyKind);
  while (current) {
    ++count;
    WriteElement(Rule, current, testTerminals, BodyKind, count);
    testTerminals = true;
    if (!current || !current->Next) break;
    current = current->Next;
    if (closer && IsCloser(current, closer)) break;
  }
  CloseTests(Rule, savedTests, savedOptional);
  CloseOptionalTests(Rule, savedOptional);
}

} // namespace bramol
