// The choice between alternatives, and the first sets of repeated groups.

#include "generator/Writer.h"
#include "model/DeepStack.h"
#include "model/GenerationState.h"

#include <string>
#include <utility>
#include <vector>

namespace bramol {

namespace {

bool Failed() {
  return GenState().GenError != 0;
}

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
  if (Failed()) return;
  WriteIfTest(Rule, c1);
  WriteLine(Rule, "begin");
  Rule.AltIndent += 2;
  WriteSequence(Rule, First, false, BodyKind);
  Rule.AltIndent -= 2;
  TLine(Rule).Add("end ").Comment({c1.First()}).End();
  TRuleNode* second = First->Alt;
  const TChoice c2 = Choice(Rule.Writer, second);
  if (Failed()) return;
  WriteLine(Rule, "else");
  WriteIfTest(Rule, c2);
  WriteLine(Rule, "begin");
  Rule.AltIndent += 2;
  WriteSequence(Rule, second, false, BodyKind);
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
  WriteLine(Rule, "case TypeSymbole of");
  String255 list; // only shown by the generated parser, so it keeps its length limit
  for (TRuleNode* a = First; a;) {
    const TChoice c = Choice(Rule.Writer, a);
    if (Failed()) return;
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
    WriteSequence(Rule, a, false, BodyKind);
    Rule.CaseIndent = 0;
    TLine(Rule).Add("end; ").Comment({c.First()}).End();
    a = a->Alt;
    if (a) list += " ou ";
  }
  if (!IsGroupContent(BodyKind))
    TLine(Rule).Add("else Writeln('").Quoted({list, " attendu"}).Add("');").End();
  WriteLine(Rule, "end; {Case}");
}

} // namespace

std::vector<String80> LeadingTerminals(WriterContext& Writer, TRuleNode* Node) {
  TOrderedFirst::TTerminals& terminals = Writer.Firsts.Found;
  terminals.clear();
  Writer.Firsts.Sequence(Node, terminals);
  std::vector<String80> symbols;
  if (Failed()) return symbols;
  symbols.reserve(terminals.size());
  for (const TRuleNode* t : terminals) {
    const String80 s = ResolveSymbolName(Writer, t->Name, t);
    if (Failed()) return {};
    bool known = false;
    for (const String80& k : symbols) known = known || k == s;
    if (!known) symbols.push_back(s);
  }
  return symbols;
}

void LoopFirstSymbols(WriterContext& Writer, TRuleNode* Content) {
  TOrderedFirst::TTerminals& terminals = Writer.Firsts.Found;
  terminals.clear();
  Writer.Firsts.Chain(Content, terminals);
  if (Failed()) return;
  std::string& text = Writer.LoopSetText;
  text.clear();
  for (const TRuleNode* t : terminals) {
    const String80 name = ResolveSymbolName(Writer, t->Name, t);
    if (Failed()) return;
    text.append(text.empty() ? "Symb" : ",Symb").append(name);
  }
  // The text built here becomes the first set; the one it replaces keeps its room for the next.
  std::swap(Writer.FirstSetText, text);
  Writer.FirstSetCount = static_cast<int>(terminals.size());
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

std::string SymbolTest(const WriterContext& Writer, const std::vector<String80>& Symbols) {
  std::string test;
  AppendSymbolTest(test, Writer, Symbols);
  return test;
}

// WriteAlternatives: one sequence, an if/else for two, a case statement for more.
void WriteAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind) {
  const TNestingLevel level;
  if (level.TooDeep()) {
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

// FirstSymbols: the first terminals of every alternative of the chain at Node, into the set.
void FirstSymbols(WriterContext& w, TRuleNode* Node) {
  const TNestingLevel level;
  if (level.TooDeep()) {
    SetGenError("Rules nested too deeply", Node ? Node->SourcePos : NoSourcePos);
    return;
  }
  for (; Node; Node = Node->Alt) {
    const String80 n = Node->Name;
    if (!w.VisitedNames.insert(n.str()).second) return;
    if (Node->IsMeta) {
      // a group begins this alternative: nothing is collected for it
    } else if (Node->IsTerminal) {
      const String80 name = ResolveSymbolName(w, n, Node);
      w.FirstSetText.append(w.FirstSetText.empty() ? "Symb" : ",Symb").append(name);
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
static void AppendFirstSetTest(std::string& Out, const WriterContext& w) {
  if (w.FirstSetCount == 1)
    Out.append("=").append(w.FirstSetText);
  else
    Out.append(" in [").append(w.FirstSetText).append("]");
}

std::string FirstSetTest(const WriterContext& w) {
  std::string test;
  AppendFirstSetTest(test, w);
  return test;
}

// The condition of a while line. A Pascal set holds at most 256 members, so for a larger symbol
// type several symbols are tested one by one instead.
void AppendWhileCondition(std::string& Out, const WriterContext& w) {
  const std::string_view symbol = GeneratedIdentifiers.SymbolType;
  if (w.SetsHoldSymbols || w.FirstSetCount == 1 || w.FirstSetText.empty()) {
    Out.append(symbol);
    AppendFirstSetTest(Out, w);
    return;
  }
  bool first = true;
  std::string_view rest = w.FirstSetText;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    Out.append(first ? "(" : " or (").append(symbol).append("=").append(rest.substr(0, comma));
    Out.append(")");
    first = false;
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
}

std::string WhileCondition(const WriterContext& w) {
  std::string condition;
  AppendWhileCondition(condition, w);
  return condition;
}

} // namespace bramol
