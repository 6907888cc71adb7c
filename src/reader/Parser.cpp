// The grammar parser: punctuation definitions and rule definitions with their alternatives,
// sequences and groups, one symbol of look-ahead.

#include "model/DeepStack.h"
#include "model/GenerationState.h"
#include "reader/CharSets.h"
#include "reader/GrammarReader.h"

#include <new>
#include <string>

namespace bramol {

namespace {

bool Failed() {
  return GenState().GenError != 0;
}

void Fail(const TGrammarReader& R, std::string_view Text) {
  SetGenError(Text, R.SymbolPos);
}

bool TextIs(const TGrammarReader& R, std::string_view Text) {
  return R.Text == Text;
}

// The symbol's first byte and c are compared as bytes (0..255), whatever the sign of a char.
bool IsMetaSymbol(const TGrammarReader& R, char c) {
  return R.IsMeta && R.Text.First() == static_cast<unsigned char>(c);
}

// A symbol inside a rule: when the text has run out, the rule cannot end with its full stop.
void NextSymbolInRule(TGrammarReader& R) {
  NextSymbol(R);
  if (!Failed() && R.NoNewSymbol) SetGenError(". expected at end of text", R.Length);
}

// Advance, AdvanceInRule: the next symbol; false when reading it failed.
bool Advance(TGrammarReader& R) {
  NextSymbol(R);
  return !Failed();
}
bool AdvanceInRule(TGrammarReader& R) {
  NextSymbolInRule(R);
  return !Failed();
}

// Expect: true when the current symbol's text is Text; otherwise the build fails with Message.
bool Expect(TGrammarReader& R, std::string_view Text, std::string_view Message) {
  if (TextIs(R, Text)) return true;
  Fail(R, Message);
  return false;
}

// ExpectMeta: true when the current symbol is the metasymbol c; otherwise the build fails with
// Message followed by the symbol met.
bool ExpectMeta(TGrammarReader& R, char c, std::string_view Message) {
  if (IsMetaSymbol(R, c)) return true;
  Fail(R, std::string(Message) + R.Text.str());
  return false;
}

// Accept: when the current symbol is the metasymbol c, reads past it; false when it is not, or
// when reading past it failed.
bool Accept(TGrammarReader& R, char c) {
  return IsMetaSymbol(R, c) && AdvanceInRule(R);
}

// A sequence being read: the link that receives its first node, and its last node so far.
struct TSequence {
  TRuleNode** Link;
  TRuleNode* Last = nullptr;
};

// NewNode: a node made from the current symbol, hung at Link.
TRuleNode* NewNode(TGrammarReader& R, TRuleNode** Link) {
  TRuleNode* node = nullptr;
  try {
    node = GenState().Tree.NewNode(R.Text);
  } catch (const std::bad_alloc&) {
    Fail(R, NotEnoughMemoryText);
    return nullptr;
  }
  node->IsTerminal = R.IsTerminal;
  node->IsMeta = R.IsMeta;
  node->SourcePos = R.SymbolPos;
  *Link = node;
  return node;
}

// AppendElement: the current symbol as the next node of the sequence.
void AppendElement(TGrammarReader& R, TSequence& Seq) {
  TRuleNode* node = NewNode(R, Seq.Last ? &Seq.Last->Next : Seq.Link);
  if (node) Seq.Last = node;
}

TRuleNode* ParseAlternatives(TGrammarReader& R, TRuleNode** Link);

// ParseElement: an identifier, a string, or a group "[" alternatives "]" / "{" alternatives "}".
void ParseElement(TGrammarReader& R, TSequence& Seq) {
  if (!R.IsMeta) {
    AppendElement(R, Seq);
    if (!Failed()) NextSymbolInRule(R);
    return;
  }
  const char opener = static_cast<char>(R.Text.First());
  if (opener != '[' && opener != '{') {
    Fail(R, "Invalid metasymbol. [ or { expected");
    return;
  }
  AppendElement(R, Seq);
  if (Failed()) return;
  TRuleNode* group = Seq.Last;
  if (!AdvanceInRule(R)) return;
  TRuleNode* lastInside = ParseAlternatives(R, &group->Next);
  if (Failed()) return;
  Seq.Last = lastInside;
  // A group closed by the other kind of bracket could not be written as a statement.
  if (!ExpectMeta(R, opener == '[' ? ']' : '}', "] or } expected instead of ")) return;
  AppendElement(R, Seq);
  if (!Failed()) NextSymbolInRule(R);
}

bool EndsSequence(const TGrammarReader& R) {
  if (!R.IsMeta) return false;
  const unsigned char c = R.Text.First();
  return c == '%' || c == ']' || c == '|' || c == '}';
}

// ParseSequence: one or more elements, up to ".", "]", "|" or "}".
TSequence ParseSequence(TGrammarReader& R, TRuleNode** Link) {
  TSequence seq{Link};
  do {
    ParseElement(R, seq);
  } while (!Failed() && !EndsSequence(R));
  return seq;
}

// ParseAlternatives: sequences separated by "|"; hands back the last node of the first one.
TRuleNode* ParseAlternatives(TGrammarReader& R, TRuleNode** Link) {
  const TNestingLevel level;
  if (level.TooDeep()) {
    Fail(R, "Groups nested too deeply");
    return nullptr;
  }
  TSequence first = ParseSequence(R, Link);
  if (Failed()) return first.Last;
  TRuleNode* head = *Link;
  while (Accept(R, '|')) {
    ParseSequence(R, &head->Alt);
    if (Failed()) break;
    head = head->Alt;
  }
  return first.Last;
}

// ParseRule: name "=" alternatives ".".
void ParseRule(TGrammarReader& R) {
  TRuleNode* rule = NewNode(R, R.LastRule ? &R.LastRule->Alt : &GenState().RuleList);
  if (!rule) return;
  R.LastRule = rule;
  rule->IsRule = 1;
  if (!Advance(R) || !Expect(R, "=", "= expected") || !AdvanceInRule(R)) return;
  ParseAlternatives(R, &rule->Next);
  if (Failed() || !ExpectMeta(R, '%', ". expected instead of ")) return;
  NextSymbol(R);
}

// ParsePunctuation: punctuation "=" name, then one symbol skipped unseen (the full stop).
void ParsePunctuation(TGrammarReader& R, TPunctTable& Table) {
  const String255 punct(R.Text.view());
  const TSourcePos at = R.SymbolPos;
  if (!Advance(R) || !Expect(R, "=", "'=' expected after ponctuation") || !Advance(R)) return;
  try {
    auto entry = std::make_unique<TPunctEntry>(punct.view(), R.Text.view());
    entry->SourcePos = at;
    Table.Insert(std::move(entry));
  } catch (const std::bad_alloc&) {
    Fail(R, NotEnoughMemoryText);
    return;
  }
  if (Advance(R)) NextSymbol(R);
}

void ReadDefinitions(TGrammarReader& R, TPunctTable& Table) {
  NextSymbol(R);
  while (!Failed() && R.Pos + 1 < R.Length) {
    if (PunctChars.Contains(R.Text.First()) && !R.Text.empty())
      ParsePunctuation(R, Table);
    else
      ParseRule(R);
  }
}

} // namespace

// BuildGrammar: a fresh tree and fresh tables, then every definition of the text.
void BuildGrammar(TGrammarDocument& Document) {
  TGenerationState& g = GenState();
  g.CurrentGrammar = &Document;
  g.RuleList = nullptr;
  g.Rules.Clear();
  g.Tree.Clear();
  g.GenError = 0;
  g.GenErrorText = "";
  g.ErrorPos = NoSourcePos;

  TGrammarReader reader;
  reader.Document = &Document;
  reader.Length = Document.BufLen();
  RunWithDeepStack([&] {
    try {
      if (!Document.PunctTable)
        Document.PunctTable = std::make_shared<TPunctTable>(30, 10);
      else
        Document.PunctTable->FreeAll();
      if (!Document.KeyWordTable)
        Document.KeyWordTable = std::make_shared<TKeyWordCollection>(100, 10);
      else
        Document.KeyWordTable->FreeAll();
      ReadDefinitions(reader, *Document.PunctTable);
      g.Rules.Build(g.RuleList);
    } catch (const std::bad_alloc&) {
      g.Rules.Clear();
      SetGenError(NotEnoughMemoryText, reader.SymbolPos);
    }
  });
}

} // namespace bramol
