#pragma once
// A grammar window: an edit window on a grammar file that is also the grammar document the
// reader and the generator read, holding the tables of the last generation from it.

#include <cstdint>
#include <memory>
#include <string>

#include "model/GrammarDocument.h"
#include "platform/editor/EditWindow.h"
#include "workbench/GrammarColourer.h"

namespace bramol {

class TGrammarWindow : public platform::TEditWindow, public TGrammarDocument {
public:
  TGrammarWindow(const platform::TRect& bounds, const std::string& fileName, int number);
  // A destroyed window is no longer the current grammar.
  ~TGrammarWindow() override;

  std::uint32_t BufLen() const override { return Editor->BufLen(); }
  char BufChar(std::uint32_t P) const override { return Editor->BufChar(P); }
  // The editor's whole file name (empty for an untitled window).
  std::string DocumentTitle() const override { return Editor->FileName; }
  bool OutputAsUtf8() const override;

  void HandleEvent(platform::TEvent& event) override;
  // The blue window's colours and the grammar colours of its text.
  const platform::TPalette* GetPalette() const override { return &GrammarWindowPalette(); }

  // Tells this window from every other of the run, also from one made later at the same
  // address: the debug windows opened from it keep it.
  const std::uint64_t Serial;

  // Puts the cursor on a place of the text (an offset, as the reader counts) and scrolls it
  // into view.
  void ShowPosition(TSourcePos pos);

  // Colours the text while it is a grammar file's.
  TGrammarColourer Colourer;
  // The checks while typing: the count of the text's changes seen last and when, and the count
  // of the text last checked.
  std::uint64_t SeenChanges = ~std::uint64_t{0}, CheckedChanges = ~std::uint64_t{0};
  std::int64_t ChangedAt = 0;
  // Shows in the frame's indicator how many errors and warnings the checks found ("2
  // warnings"), or nothing.
  void ShowFindingCount();
};

// The grammar window a Debug window is opened for: the current window when it is a grammar
// window, else the frontmost visible one; null when there is none.
TGrammarWindow* GrammarWindowInFront();

} // namespace bramol
