// The colours of grammar text, one line at a time (see GrammarColours.h).

#include "reader/GrammarColours.h"

#include "reader/CharSets.h"

namespace bramol {

namespace {

bool IsMetaChar(char c) {
  return c == '=' || c == '|' || c == '[' || c == ']' || c == '{' || c == '}' || c == '.';
}

} // namespace

TColourState ColourLine(TColourState s, std::string_view line, TSymbolKind* kinds) {
  const std::size_t n = line.size();
  const auto put = [&](std::size_t i, TSymbolKind k) {
    if (kinds) kinds[i] = k;
  };
  std::size_t i = 0;
  while (i < n) {
    const char c = line[i];
    switch (s.Mode) {
    case TColourState::Comment:
      put(i, TSymbolKind::Comment);
      if (c == '@') s.Mode = TColourState::Normal;
      ++i;
      continue;
    case TColourState::StringFirst:
      put(i++, s.StringKind); // whatever it is, a quote included
      s.Mode = TColourState::String;
      continue;
    case TColourState::String:
      put(i++, s.StringKind);
      if (c == '\'') {
        s.Mode = TColourState::Normal;
        s.StringKind = TSymbolKind::String; // one state for every place outside strings
      }
      continue;
    case TColourState::Normal:
      break;
    }
    if (c == '@') {
      put(i++, TSymbolKind::Comment);
      s.Mode = TColourState::Comment;
    } else if (c == '\'') {
      // A string that begins a definition defines a punctuation when its text begins with a
      // punctuation character, else it names a rule; the first character after the quote tells.
      TSymbolKind k = TSymbolKind::String;
      if (s.Place == TColourState::DefStart) {
        const bool punct = i + 1 < n && PunctChars.Contains(line[i + 1]);
        k = punct ? TSymbolKind::PunctDef : TSymbolKind::RuleDefined;
        s.Place = punct ? TColourState::InPunct : TColourState::InRule;
      } else if (s.Place == TColourState::InPunct) {
        k = TSymbolKind::PunctDef;
      }
      put(i++, k);
      s.Mode = TColourState::StringFirst;
      s.StringKind = k;
    } else if (LetterChars.Contains(c)) {
      TSymbolKind k;
      if (s.Place == TColourState::DefStart) {
        k = TSymbolKind::RuleDefined;
        s.Place = TColourState::InRule;
      } else if (s.Place == TColourState::InPunct) {
        k = TSymbolKind::PunctDef;
      } else {
        k = NonterminalInitials.Contains(c) ? TSymbolKind::RuleUsed : TSymbolKind::KeyWord;
      }
      put(i++, k);
      while (i < n && IdentChars.Contains(line[i])) put(i++, k);
    } else if (IsMetaChar(c)) {
      put(i++, TSymbolKind::Meta);
      if (c == '.')
        s.Place = TColourState::DefStart;
      else if (s.Place == TColourState::DefStart)
        s.Place = TColourState::InRule;
    } else if (c == '\r' && i + 1 < n) {
      // The scanner skips the character after a CR unseen.
      put(i++, TSymbolKind::Plain);
      put(i++, TSymbolKind::Plain);
    } else {
      put(i++, TSymbolKind::Plain);
    }
  }
  // A line end inside a string is a character of it; the first one after the quote is too.
  if (s.Mode == TColourState::StringFirst) s.Mode = TColourState::String;
  return s;
}

} // namespace bramol
