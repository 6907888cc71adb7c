// The choice between alternatives, and the first sets of repeated groups.

#include "generator/CompleteParser.h"
#include "generator/Writer.h"
#include "model/DeepStack.h"
#include "model/GenerationState.h"

#include <string>
#include <utility>
#include <vector>

namespace bramol {

namespace {

// The symbols that choose one alternative: the names in the tests, the first of them in the
// comments, all of them in the error texts.
struct TChoice {
  std::vector<String80> Symbols;
  String80 First() const { return Symbols.empty() ? String80() : Symbols.front(); }
};

TChoice Choice(WriterContext& Writer, TRuleNode* Alternative) {
  return {LeadingTerminals(Writer, Alternative)};
}

// "if <test> then"
void WriteIfTest(RuleContext& Rule, const TChoice& Choice) {
  TLine line(Rule);
  AppendSymbolTest(line.Add("if ").Buffer(), Rule.Writer, Choice.Symbols);
  line.Add(" then").End();
}

// The names of the symbols for an error text, "A ou B".
void QuoteNames(TLine& Line, const TChoice& Choice) {
  bool first = true;
  for (const String80& s : Choice.Symbols) {
    if (!first) Line.Add(" ou ");
    first = false;
    Line.Quoted({s});
  }
}

// WriteTwoAlternatives: if <first> then ... else if <second> then ... [else PrintError].
void WriteTwoAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  const auto& id = GeneratedIdentifiers;
  const TChoice c1 = Choice(Rule.Writer, First);
  if (GenFailed()) return;
  WriteIfTest(Rule, c1);
  WriteLine(Rule, "begin");
  Rule.AltIndent += 2;
  WriteSequence(Rule, First, TAlternativeKind::OneOfSeveral, BodyKind);
  Rule.AltIndent -= 2;
  TLine(Rule).Add("end ").Comment({c1.First()}).End();
  TRuleNode* second = First->Alt;
  const TChoice c2 = Choice(Rule.Writer, second);
  if (GenFailed()) return;
  WriteLine(Rule, "else");
  WriteIfTest(Rule, c2);
  WriteLine(Rule, "begin");
  Rule.AltIndent += 2;
  WriteSequence(Rule, second, TAlternativeKind::OneOfSeveral, BodyKind);
  Rule.AltIndent -= 2;
  if (IsGroupContent(BodyKind)) {
    TLine(Rule).Add("end; ").Comment({c2.First()}).End();
  } else {
    TLine(Rule).Add("end ").Comment({c2.First()}).End();
    TLine line(Rule);
    line.Add({"else ", id.PrintError, "('"});
    QuoteNames(line, c1);
    line.Add(" ou ");
    QuoteNames(line, c2);
    line.Quoted({" ", id.Expected}).Add("');").End();
  }
}

// WriteCaseAlternatives: case TypeSymbole of, one labelled branch per alternative.
void WriteCaseAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  TLine(Rule).Add({"case ", SymbolVariable(Rule.Writer), " of"}).End();
  String255 list; // only shown by the generated parser, so it keeps its length limit
  for (TRuleNode* a = First; a;) {
    const TChoice c = Choice(Rule.Writer, a);
    if (GenFailed()) return;
    {
      TLine line(Rule);
      bool first = true;
      for (const String80& s : c.Symbols) {
        line.Add({first ? "Symb" : ",Symb", s});
        if (!first) list += " ou ";
        list += s;
        first = false;
      }
      line.Add(": ").End();
    }
    WriteLine(Rule, "begin");
    Rule.CaseIndent = 2;
    WriteSequence(Rule, a, TAlternativeKind::OneOfSeveral, BodyKind);
    Rule.CaseIndent = 0;
    TLine(Rule).Add("end; ").Comment({c.First()}).End();
    a = a->Alt;
    if (a) list += " ou ";
  }
  if (!IsGroupContent(BodyKind))
    TLine(Rule)
        .Add({"else ", CaseElseCall(Rule.Writer), "('"})
        .Quoted({list, " attendu"})
        .Add("');")
        .End();
  WriteLine(Rule, "end; {Case}");
}

} // namespace

std::vector<String80> LeadingTerminals(WriterContext& Writer, TRuleNode* Node) {
  TOrderedFirst::TTerminals& terminals = Writer.Caches.Firsts.Found;
  terminals.clear();
  Writer.Caches.Firsts.Sequence(Node, terminals);
  std::vector<String80> symbols;
  if (GenFailed()) return symbols;
  symbols.reserve(terminals.size());
  for (const TRuleNode* t : terminals) {
    const String80 s = ResolveSymbolName(Writer, t->Name, t);
    if (GenFailed()) return {};
    bool known = false;
    for (const String80& k : symbols) known = known || k == s;
    if (!known) symbols.push_back(s);
  }
  return symbols;
}

void LoopFirstSymbols(WriterContext& Writer, TRuleNode* Content) {
  TOrderedFirst::TTerminals& terminals = Writer.Caches.Firsts.Found;
  terminals.clear();
  Writer.Caches.Firsts.Chain(Content, terminals);
  if (GenFailed()) return;
  std::vector<String80>& set = Writer.Caches.LoopSet;
  set.clear();
  for (const TRuleNode* t : terminals) {
    set.push_back(ResolveSymbolName(Writer, t->Name, t));
    if (GenFailed()) return;
  }
  // The set built here becomes the first set; the one it replaces keeps its room for the next.
  std::swap(Writer.FirstSet, set);
}

void AppendSymbolTest(std::string& Out, const WriterContext& Writer,
                      const std::vector<String80>& Symbols) {
  const std::string_view symbol = GeneratedIdentifiers.SymbolType;
  if (Symbols.size() == 1) {
    Out.append(symbol).append(" = Symb").append(Symbols.front());
    return;
  }
  bool first = true;
  if (Writer.SetsHoldSymbols || Symbols.empty()) {
    Out.append(symbol).append(" in [");
    for (const String80& s : Symbols) {
      Out.append(first ? "Symb" : ",Symb").append(s);
      first = false;
    }
    Out.append("]");
    return;
  }
  for (const String80& s : Symbols) {
    Out.append(first ? "(" : " or (").append(symbol).append("=Symb").append(s).append(")");
    first = false;
  }
}

// WriteAlternatives: one sequence, an if/else for two, a case statement for more.
void WriteAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  const TNestingLevel level;
  if (level.TooDeep()) {
    SetGenError("Groups nested too deeply", First ? First->SourcePos : NoSourcePos);
    return;
  }
  if (!First->Alt)
    WriteSequence(Rule, First, TAlternativeKind::OnlyAlternative, BodyKind);
  else if (!First->Alt->Alt)
    WriteTwoAlternatives(Rule, First, BodyKind);
  else
    WriteCaseAlternatives(Rule, First, BodyKind);
}

// FirstSymbols: the first terminals of every alternative of the chain at Node, into the set.
void FirstSymbols(WriterContext& w, TRuleNode* Node) {
  const TNestingLevel level;
  if (level.TooDeep()) {
    SetGenError("Rules nested too deeply", Node ? Node->SourcePos : NoSourcePos);
    return;
  }
  for (; Node; Node = Node->Alt) {
    const String80 n = Node->Name;
    if (!w.Caches.VisitedNames.insert(n.str()).second) return;
    if (Node->IsMeta) {
      // a group begins this alternative: nothing is collected for it
    } else if (Node->IsTerminal) {
      w.FirstSet.push_back(ResolveSymbolName(w, n, Node));
      if (GenFailed()) return;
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

// The condition of a while line: "SymbolType=Symb<X>" for one symbol, "SymbolType in [...]" for
// several. A Pascal set holds at most 256 members, so for a larger symbol type the symbols are
// tested one by one instead.
void AppendWhileCondition(std::string& Out, const WriterContext& w) {
  const std::string_view symbol = GeneratedIdentifiers.SymbolType;
  const std::vector<String80>& set = w.FirstSet;
  if (set.size() == 1) {
    Out.append(symbol).append("=Symb").append(set.front());
    return;
  }
  bool first = true;
  if (w.SetsHoldSymbols || set.empty()) {
    Out.append(symbol).append(" in [");
    for (const String80& s : set) {
      Out.append(first ? "Symb" : ",Symb").append(s);
      first = false;
    }
    Out.append("]");
    return;
  }
  for (const String80& s : set) {
    Out.append(first ? "(" : " or (").append(symbol).append("=Symb").append(s).append(")");
    first = false;
  }
}

} // namespace bramol
