// The choice between alternatives, and the first sets of repeated groups.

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

std::string Test(std::string_view Symbol) {
  return std::string("if ") + GeneratedIdentifiers.SymbolType + " = Symb" + std::string(Symbol) +
         " then";
}

// The symbol name of the terminal an alternative begins with; empty after a failure.
String80 LeadingSymbol(WriterContext& Writer, TRuleNode* First) {
  const TRuleNode* terminal = LeadingTerminal(Writer, First);
  if (!terminal) return {};
  return ResolveSymbolName(Writer, terminal->Name, terminal);
}

// WriteTwoAlternatives: if <first> then ... else if <second> then ... [else PrintError].
void WriteTwoAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  const auto& id = GeneratedIdentifiers;
  const String80 s1 = LeadingSymbol(Rule.Writer, First);
  if (Failed()) return;
  WriteLine(Rule, Test(s1));
  WriteLine(Rule, "begin");
  Rule.AltIndent += 2;
  WriteSequence(Rule, First, false, BodyKind);
  Rule.AltIndent -= 2;
  WriteLine(Rule, "end " + PascalComment(s1));
  TRuleNode* second = First->Alt;
  const String80 s2 = LeadingSymbol(Rule.Writer, second);
  if (Failed()) return;
  WriteLine(Rule, "else");
  WriteLine(Rule, Test(s2));
  WriteLine(Rule, "begin");
  Rule.AltIndent += 2;
  WriteSequence(Rule, second, false, BodyKind);
  Rule.AltIndent -= 2;
  if (IsGroupContent(BodyKind)) {
    WriteLine(Rule, "end; " + PascalComment(s2));
  } else {
    WriteLine(Rule, "end " + PascalComment(s2));
    WriteLine(Rule, std::string("else ") + id.PrintError + "('" +
                        PascalString(s1.str() + " ou " + s2.str() + " " + id.Expected) + "');");
  }
}

// WriteCaseAlternatives: case TypeSymbole of, one labelled branch per alternative.
void WriteCaseAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  WriteLine(Rule, "case TypeSymbole of");
  String255 list; // only shown by the generated parser, so it keeps its length limit
  for (TRuleNode* a = First; a;) {
    const String80 s = LeadingSymbol(Rule.Writer, a);
    if (Failed()) return;
    WriteLine(Rule, "Symb" + s.str() + ": ");
    list += s.view();
    WriteLine(Rule, "begin");
    Rule.CaseIndent = 2;
    WriteSequence(Rule, a, false, BodyKind);
    Rule.CaseIndent = 0;
    WriteLine(Rule, "end; " + PascalComment(s));
    a = a->Alt;
    if (a) list += " ou ";
  }
  if (!IsGroupContent(BodyKind))
    WriteLine(Rule, "else Writeln('" + PascalString(list.str() + " attendu") + "');");
  WriteLine(Rule, "end; {Case}");
}

} // namespace

// WriteAlternatives: one sequence, an if/else for two, a case statement for more.
void WriteAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  if (StackNearlyFull()) {
    SetGenError("Groups nested too deeply", First ? First->SourcePos : NoSourcePos);
    return;
  }
  if (!First->Alt)
    WriteSequence(Rule, First, true, BodyKind);
  else if (!First->Alt->Alt)
    WriteTwoAlternatives(Rule, First, BodyKind);
  else
    WriteCaseAlternatives(Rule, First, BodyKind);
}

// LeadingTerminal: down through groups and the first alternatives of rules to a terminal.
const TRuleNode* LeadingTerminal(WriterContext& w, TRuleNode* Node) {
  std::vector<const TRuleNode*> passed; // the rules on the way, to stop at left recursion
  const TRuleNode* result = nullptr;
  while (Node) {
    if (Node->IsMeta) {
      Node = Node->Next;
      continue;
    }
    if (Node->IsTerminal) {
      result = Node;
      break;
    }
    TRuleNode* rule = FindRule(Node->Name);
    if (!rule) {
      SetGenError("Terminal " + Node->Name.str() + " not found", Node->SourcePos);
      return nullptr;
    }
    if (auto known = w.LeadingByRule.find(rule); known != w.LeadingByRule.end()) {
      result = known->second;
      break;
    }
    for (const TRuleNode* seen : passed)
      if (seen == rule) {
        SetGenError("Left recursion in rule " + rule->Name.str(), rule->SourcePos);
        return nullptr;
      }
    passed.push_back(rule);
    Node = rule->Next;
  }
  if (!result) {
    SetGenError("Terminal not found", NoSourcePos);
    return nullptr;
  }
  for (const TRuleNode* rule : passed) w.LeadingByRule.emplace(rule, result);
  return result;
}

// FirstSymbols: the first terminals of every alternative of the chain at Node, into the set.
void FirstSymbols(WriterContext& w, TRuleNode* Node) {
  if (StackNearlyFull()) {
    SetGenError("Rules nested too deeply", Node ? Node->SourcePos : NoSourcePos);
    return;
  }
  for (; Node; Node = Node->Alt) {
    const String80 n = Node->Name;
    if (!w.VisitedNames.insert(n.str()).second) return;
    if (Node->IsMeta) {
      // a group begins this alternative: nothing is collected for it
    } else if (Node->IsTerminal) {
      const std::string x = "Symb" + ResolveSymbolName(w, n, Node).str();
      if (w.FirstSetText.empty())
        w.FirstSetText = x;
      else
        w.FirstSetText += "," + x;
      if (Failed()) return;
      ++w.FirstSetCount;
    } else {
      TRuleNode* rule = FindRule(n);
      if (!rule) {
        SetGenError("SubRule " + n.str() + " not found", Node->SourcePos);
        return;
      }
      FirstSymbols(w, rule->Next);
    }
  }
}

// FirstSetTest: "=Symb<X>" for one symbol, " in [...]" for several.
std::string FirstSetTest(const WriterContext& w) {
  if (w.FirstSetCount == 1) return "=" + w.FirstSetText;
  return " in [" + w.FirstSetText + "]";
}

// The condition of a while line. A Pascal set holds at most 256 members, so for a larger symbol
// type several symbols are tested one by one instead.
std::string WhileCondition(const WriterContext& w) {
  const std::string symbol = GeneratedIdentifiers.SymbolType;
  if (w.SetsHoldSymbols || w.FirstSetCount == 1 || w.FirstSetText.empty())
    return symbol + FirstSetTest(w);
  std::string chain;
  std::string_view rest = w.FirstSetText;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    chain += chain.empty() ? "(" : " or (";
    chain += symbol + "=" + std::string(rest.substr(0, comma)) + ")";
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return chain;
}

} // namespace bramol
