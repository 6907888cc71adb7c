#pragma once
// The colours of a grammar window's text: the parts of the grammar notation (GrammarColours.h)
// in colours of their own, from the application palette's grammar entries.
//
// The state at the start of each line is kept as the lines are drawn: drawing a line reads only
// that line, from the state at its start, and a change of the text forgets the states of the
// lines after the one it begins on. The states of lines not drawn yet are worked out once, when
// a line after them is drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/editor/FileEditor.h"
#include "reader/GrammarColours.h"
#include "workbench/TypingChecks.h"

namespace bramol {

// The application palette's entries of the grammar colours, from GrammarPaletteFirst on, one
// per kind of TSymbolKind from Comment on (Plain is the editor's normal colour), then the
// warning colour of the symbols the checks while typing found.
inline constexpr int GrammarPaletteFirst = 136;
inline constexpr int GrammarColourCount = SymbolKindCount;
// The workbench's application palette: the framework's colour palette with the help window's
// entries, then the grammar colours.
const platform::TPalette& GrammarAppPalette();
// A grammar window's palette: the blue window's, then its grammar colours.
const platform::TPalette& GrammarWindowPalette();

// A grammar file: an untitled text (New makes grammars), or one whose extension is .GRM in
// any case.
bool IsGrammarFileName(const std::string& fileName);

class TGrammarColourer : public platform::TEditorColourer {
public:
  const platform::TPalette* Palette() const override;
  // Only grammar files are coloured.
  bool Colours(const platform::TEditor& editor) const override;
  void ColourLine(const platform::TEditor& editor, int line, std::uint32_t lineStart,
                  std::uint32_t from, std::uint32_t to, std::uint8_t* colours) override;
  void TextChanged(std::uint32_t pos) override;

  // The lines whose start state is known (for the tests of the cache).
  std::size_t KnownLines() const { return starts_.size(); }

  // What the checks while typing found in the text as it is now, drawn in the warning colour;
  // any change of the text drops them.
  void SetFindings(std::vector<TTypingFinding> findings) { findings_ = std::move(findings); }
  const std::vector<TTypingFinding>& Findings() const { return findings_; }
  // The finding whose symbol holds the byte at p (or ends right before it), or null.
  const TTypingFinding* FindingAt(std::uint32_t p) const;
  // Counts the changes of the text: the same count, the same text.
  std::uint64_t Changes() const { return changes_; }

private:
  struct TLineStart {
    std::uint32_t Pos;
    TColourState State;
  };
  // The states of lines 0 .. starts_.size() - 1.
  std::vector<TLineStart> starts_;
  std::string bytes_;              // the line being coloured
  std::vector<TSymbolKind> kinds_; // its kinds
  std::vector<TTypingFinding> findings_;
  std::uint64_t changes_ = 0;
  // Copies the bytes [p, end) of the line that begins at or before p, stopping at its line end.
  void readLine(const platform::TEditor& editor, std::uint32_t p, std::uint32_t end);
};

} // namespace bramol
