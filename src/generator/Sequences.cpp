// Sequences: terminal tests kept open to the end of the sequence, rule calls, and groups.

#include "generator/Writer.h"
#include "model/GenerationState.h"

#include <string>
#include <vector>

namespace bramol {

namespace {

// A node that closes a group: a bracket of the notation, not a string.
bool IsCloser(const TRuleNode* Node) {
  return Node->IsMeta && (Node->Name.First() == ']' || Node->Name.First() == '}');
}

// CloseTests: the tests the sequence opened, innermost first, each with its error branch.
void CloseTests(RuleContext& Rule, std::int32_t SavedTests, std::int32_t SavedOptional) {
  const auto& id = GeneratedIdentifiers;
  while ((Rule.OptionalTests - SavedOptional) + SavedTests < Rule.OpenTests) {
    --Rule.OpenTests;
    const String255 t =
        CapitalizeFirst(Rule.OpenTestNames[static_cast<std::size_t>(Rule.OpenTests)]);
    Rule.OpenTestNames.pop_back();
    TLine(Rule).Add("end ").Comment({id.Process, t}).End();
    TLine(Rule).Add({"else ", id.PrintError, "('"}).Quoted({t, " ", id.Expected}).Add("');").End();
  }
}

// CloseOptionalTests: the leading tests of optional groups, without error branch.
void CloseOptionalTests(RuleContext& Rule, std::int32_t SavedOptional) {
  while (Rule.OptionalTests > SavedOptional) {
    --Rule.OpenTests;
    const String255 t =
        CapitalizeFirst(Rule.OpenTestNames[static_cast<std::size_t>(Rule.OpenTests)]);
    Rule.OpenTestNames.pop_back();
    TLine(Rule).Add("end; ").Comment({GeneratedIdentifiers.Process, t}).End();
    --Rule.OptionalTests;
  }
}

// WriteGroup: a while loop for "{ }", the guarded content for "[ ]"; Current ends on the closer.
void WriteGroup(RuleContext& Rule, TRuleNode*& Current) {
  WriterContext& w = Rule.Writer;
  TRuleNode* group = Current;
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
  w.Caches.VisitedNames.clear();
  w.FirstSet.clear();
  FirstSymbols(w, Current);
  TRuleNode* content = Current;
  const TBodyKind kind = g.First() == '{' ? TBodyKind::RepeatedGroup : TBodyKind::OptionalGroup;
  if (kind == TBodyKind::RepeatedGroup) {
    if (!GenFailed()) LoopFirstSymbols(w, content);
    {
      TLine line(Rule);
      AppendWhileCondition(line.Add("while ").Buffer(), w);
      line.Add(" do").End();
    }
    WriteLine(Rule, "begin");
    Rule.Level += 2;
    WriteAlternatives(Rule, content, kind);
    Rule.Level -= 2;
    WriteLine(Rule, "end;");
  } else {
    WriteAlternatives(Rule, content, kind);
  }
  w.Caches.VisitedNames.clear();
  // The sequence goes on after the closer that pairs with this opener, past nested groups.
  Current = PairingCloser(w, group);
  if (!Current || Current->Name.First() != static_cast<unsigned char>(CloserOf(kind)))
    SetGenError("Closing bracket of group not found", group->SourcePos);
}

// Whether a terminal of a sequence gets a test of its own: all but the first of a sequence that
// the choice of its alternative or a while condition tests already.
enum class TTerminalTest : std::uint8_t { Untested, Tested };

// WriteElement: a group, a rule call, or a terminal with its test, comment and read.
void WriteElement(RuleContext& Rule, TRuleNode*& Current, TTerminalTest Test, TBodyKind BodyKind,
                  int Count) {
  const bool testTerminals = Test == TTerminalTest::Tested;
  const auto& id = GeneratedIdentifiers;
  TRuleNode* node = Current;
  const String80 n = node->Name;
  // A rule or a group that leads the only alternative of an optional group is guarded by the
  // terminals the alternative can begin with, as a leading terminal is by its own test.
  if (!node->IsTerminal || node->IsMeta) {
    if (testTerminals && BodyKind == TBodyKind::OptionalGroup && Count == 1) {
      const std::vector<String80> symbols = LeadingTerminals(Rule.Writer, node);
      if (GenFailed()) return;
      {
        TLine line(Rule);
        AppendSymbolTest(line.Add("if ").Buffer(), Rule.Writer, symbols);
        line.Add(" then").End();
      }
      WriteLine(Rule, "begin");
      Rule.OpenTestNames.push_back(node->IsMeta && !symbols.empty() ? symbols.front() : n);
      ++Rule.OpenTests;
      ++Rule.OptionalTests;
    }
  }
  if (node->IsMeta) {
    WriteGroup(Rule, Current);
    return;
  }
  if (node->IsTerminal == 0) {
    const String80 name = ResolveSymbolName(Rule.Writer, n, node);
    TLine(Rule).Add(id.Process).Capitalized(name).Add(";").End();
    return;
  }
  if (testTerminals) {
    const String80 name = ResolveSymbolName(Rule.Writer, n, node);
    TLine(Rule).Add({"if ", id.SymbolType, " = Symb"}).Capitalized(name).Add(" then").End();
    if (GenFailed()) return;
    WriteLine(Rule, "begin");
    Rule.OpenTestNames.push_back(n);
    ++Rule.OpenTests;
    if (BodyKind == TBodyKind::OptionalGroup && Count == 1) ++Rule.OptionalTests;
  }
  TLine(Rule).Comment({id.ReadSymbolAfter, " ", CapitalizeFirst(n)}).End();
  TLine(Rule).Add({id.ReadSymbol, ";"}).End();
}

} // namespace

TRuleNode* PairingCloser(WriterContext& Writer, TRuleNode* Opener) {
  return Writer.Caches.Firsts.PairingCloser(Opener);
}

// WriteSequence: the elements of one alternative, then the tests it opened closed again.
void WriteSequence(RuleContext& Rule, TRuleNode* First, TAlternativeKind Kind, TBodyKind BodyKind) {
  TTerminalTest test =
      Kind == TAlternativeKind::OnlyAlternative && BodyKind != TBodyKind::RepeatedGroup
          ? TTerminalTest::Tested
          : TTerminalTest::Untested;
  const std::int32_t savedTests = Rule.OpenTests;
  const std::int32_t savedOptional = Rule.OptionalTests;
  int count = 0;
  TRuleNode* current = First;
  // A group's first alternative ends at the group's closer: the closers of nested groups are
  // passed over by WriteGroup.
  const bool groupContent = IsGroupContent(BodyKind);
  while (current) {
    ++count;
    WriteElement(Rule, current, test, BodyKind, count);
    test = TTerminalTest::Tested;
    if (!current || !current->Next) break;
    current = current->Next;
    if (groupContent && IsCloser(current)) break;
  }
  CloseTests(Rule, savedTests, savedOptional);
  CloseOptionalTests(Rule, savedOptional);
}

} // namespace bramol
