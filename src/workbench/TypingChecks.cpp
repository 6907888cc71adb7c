// The checks while typing (see TypingChecks.h).

#include "workbench/TypingChecks.h"

#include <new>
#include <utility>

#include "generator/GrammarChecks.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "reader/CharSets.h"
#include "reader/GrammarReader.h"

namespace bramol {

namespace {

// The end of the symbol that begins at Pos: an identifier, a quoted string, or one character.
std::uint32_t SymbolEnd(const TGrammarDocument& d, std::uint32_t pos) {
  const std::uint32_t len = d.BufLen();
  if (pos >= len) return pos;
  const char c = d.BufChar(pos);
  std::uint32_t p = pos + 1;
  if (LetterChars.Contains(c)) {
    while (p < len && IdentChars.Contains(d.BufChar(p))) ++p;
  } else if (c == '\'') {
    ++p; // the first character belongs to the string
    while (p < len && d.BufChar(p) != '\'' && d.BufChar(p) != '\n') ++p;
    if (p < len && d.BufChar(p) == '\'') ++p;
  }
  return p;
}

} // namespace

std::optional<std::vector<TTypingFinding>> CheckWhileTyping(const TGrammarDocument& Document,
                                                            std::function<bool()> GiveWay) {
  std::vector<TTypingFinding> out;
  if (Document.BufLen() > TypingCheckMaxText) return out;
  TDocumentTextView text(Document);
  const TGenerationStateKept kept;
  // Ends before the state is put back: the stop is this check's own.
  const TStopRequests stops(std::move(GiveWay));
  TGenerationState& g = GenState();
  const auto add = [&](TSourcePos pos, std::string message, bool error) {
    if (pos == NoSourcePos || pos > Document.BufLen()) return;
    const auto at = static_cast<std::uint32_t>(pos);
    out.push_back({at, std::max(at + 1, SymbolEnd(Document, at)), std::move(message), error});
  };
  try {
    BuildGrammar(text);
    if (g.Stopped) return std::nullopt;
    if (g.GenError) {
      add(g.ErrorPos, g.GenErrorText.str(), true);
      return out;
    }
    if (!g.RuleList) return out;
    std::string dir, name, ext;
    platform::FSplit(Document.DocumentTitle(), dir, name, ext);
    std::vector<TGrammarWarning> warnings =
        CheckGrammar(text, g.RuleList, {name, g.OutputStyle == OutputUnit});
    if (g.Stopped) return std::nullopt;
    for (TGrammarWarning& w : warnings) add(w.Pos, std::move(w.Text), false);
  } catch (const std::bad_alloc&) {
    out.clear(); // without the memory for them there are none
  }
  return out;
}

} // namespace bramol
