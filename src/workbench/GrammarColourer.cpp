// The colours of a grammar window's text (see GrammarColourer.h).

#include "workbench/GrammarColourer.h"

#include <algorithm>

#include "platform/help/HelpWindow.h"
#include "platform/views/Palettes.h"

namespace bramol {

using namespace platform;

namespace {

// On the blue window, whose normal text is yellow: comments light gray, quoted terminals light
// cyan, key words white, defined rule names light green, used ones yellow as plain text,
// metasymbols light magenta, punctuation definitions cyan; the symbols the checks found white on
// red. The selection keeps its own colour.
const TPalette GrammarColours = "\x17\x1B\x1F\x1A\x1E\x1D\x13\x4F";
static_assert(sizeof("\x17\x1B\x1F\x1A\x1E\x1D\x13\x4F") - 1 == GrammarColourCount);
constexpr std::uint8_t WarningColour = 2 + SymbolKindCount;

// The editor's normal and selected colours, then the grammar colours of the window.
TPalette EditorPalette() {
  TPalette p = "\x06\x07";
  for (int k = 0; k < GrammarColourCount; ++k) p.push_back(static_cast<char>(9 + k));
  return p;
}

std::uint8_t ColourOf(TSymbolKind k) {
  return k == TSymbolKind::Plain ? 1 : static_cast<std::uint8_t>(2 + static_cast<int>(k));
}

} // namespace

const TPalette& GrammarAppPalette() {
  static const TPalette p = [] {
    TPalette r = AppColorWithHelp();
    r.resize(GrammarPaletteFirst - 1, '\0');
    return r + GrammarColours;
  }();
  return p;
}

const TPalette& GrammarWindowPalette() {
  static const TPalette p = [] {
    TPalette r = palettes::BlueWindow;
    for (int k = 0; k < GrammarColourCount; ++k)
      r.push_back(static_cast<char>(GrammarPaletteFirst + k));
    return r;
  }();
  return p;
}

bool IsGrammarFileName(const std::string& fileName) {
  if (fileName.empty()) return true;
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = fileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext == ".GRM";
}

const TPalette* TGrammarColourer::Palette() const {
  static const TPalette p = EditorPalette();
  return &p;
}

bool TGrammarColourer::Colours(const TEditor& editor) const {
  const auto* file = dynamic_cast<const TFileEditor*>(&editor);
  return !file || IsGrammarFileName(file->FileName);
}

const TTypingFinding* TGrammarColourer::FindingAt(std::uint32_t p) const {
  for (const TTypingFinding& f : findings_)
    if (p >= f.Pos && p <= f.End) return &f;
  return nullptr;
}

void TGrammarColourer::TextChanged(std::uint32_t pos) {
  ++changes_;
  findings_.clear();
  // A line that begins at pos or before keeps its state: it comes from the bytes before it.
  const auto after =
      std::upper_bound(starts_.begin(), starts_.end(), pos,
                       [](std::uint32_t p, const TLineStart& l) { return p < l.Pos; });
  starts_.erase(after, starts_.end());
}

void TGrammarColourer::readLine(const TEditor& editor, std::uint32_t p, std::uint32_t end) {
  bytes_.clear();
  const TEditBuffer& text = editor.Buffer();
  end = std::min(end, text.Length());
  for (; p < end; ++p) {
    const char c = text.At(p);
    if (c == '\n') break;
    bytes_.push_back(c);
  }
  // The CR of a CR LF belongs to the line end.
  if (!bytes_.empty() && bytes_.back() == '\r' && p < text.Length() && text.At(p) == '\n')
    bytes_.pop_back();
}

void TGrammarColourer::ColourLine(const TEditor& editor, int line, std::uint32_t lineStart,
                                  std::uint32_t from, std::uint32_t to, std::uint8_t* colours) {
  const TEditBuffer& text = editor.Buffer();
  const auto wanted = static_cast<std::size_t>(std::max(line, 0));
  if (wanted < starts_.size() && starts_[wanted].Pos != lineStart)
    starts_.resize(wanted); // known wrongly: worked out again
  if (starts_.empty()) starts_.push_back({0, TColourState{}});
  // The lines between the last one known and this one, each read whole once.
  while (starts_.size() <= wanted) {
    const TLineStart last = starts_.back();
    const std::uint32_t next = text.NextLine(last.Pos);
    const bool lastLine = next == text.Length() && (next == 0 || text.At(next - 1) != '\n');
    if (next <= last.Pos || lastLine) break;
    readLine(editor, last.Pos, text.Length());
    starts_.push_back({next, bramol::ColourLine(last.State, bytes_, nullptr)});
    if (bytes_.capacity() > (std::size_t{1} << 16)) std::string().swap(bytes_);
  }
  const TColourState state = wanted < starts_.size() && starts_[wanted].Pos == lineStart
                                 ? starts_[wanted].State
                                 : TColourState{};
  // One byte more than those shown: a quote's colour may depend on the byte after it.
  readLine(editor, lineStart, to + 1);
  kinds_.assign(bytes_.size(), TSymbolKind::Plain);
  bramol::ColourLine(state, bytes_, kinds_.data());
  for (std::uint32_t p = from; p < to; ++p) {
    const std::size_t i = p - lineStart;
    colours[p - from] = i < kinds_.size() ? ColourOf(kinds_[i]) : 1;
  }
  for (const TTypingFinding& f : findings_)
    for (std::uint32_t p = std::max(f.Pos, from); p < std::min(f.End, to); ++p)
      colours[p - from] = WarningColour;
}

} // namespace bramol
