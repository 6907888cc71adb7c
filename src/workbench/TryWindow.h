#pragma once
// The Try sentence window: a sample text tried on the grammar of the grammar window it was
// opened from. Above, an editor for the sample (F3 loads one from a file, F2 saves it); below,
// the verdict ("Accepted", or "LINE:COL: X or Y expected instead of Z") and the parse tree as an
// outline, the rules open at an error expanded. The grammar is read as its window's text stands
// (unsaved edits included), and the sample is tried again once the sample or the grammar has
// not changed for a pause in typing (TypingCheckPause). Tab moves between the sample and the
// tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/editor/Editor.h"
#include "platform/editor/FileEditor.h"
#include "platform/views/Outline.h"
#include "platform/views/Views.h"
#include "sample/TrySentence.h"

namespace bramol {

class TGrammarWindow;
struct TMessageLine;

// The line between the two panes: the verdict.
class TTryResultView : public platform::TView {
public:
  explicit TTryResultView(const platform::TRect& Bounds);
  void Draw() override;
  const platform::TPalette* GetPalette() const override;
  std::string Text;
  bool IsError = false;
};

class TTryWindow : public platform::TWindow {
public:
  // Titled "Try sentence [NAME]" after the grammar file's name; tries the empty sample at once.
  explicit TTryWindow(TGrammarWindow& Grammar);
  ~TTryWindow() override;

  void HandleEvent(platform::TEvent& Event) override;

  // When the sample or the grammar changed and has then stood still for the pause, tries the
  // sample again; true when it did. GiveWay (asked now and then) abandons a try for later.
  bool Idle(std::int64_t Now, const std::function<bool()>& GiveWay = {});
  // Milliseconds until a try is due, or -1 when none waits.
  std::int64_t Due(std::int64_t Now) const;
  // Tries the sample now, whatever has changed.
  void TryNow();
  // Asks for a file (the text shown now is kept or saved first, as on closing) and loads it.
  void LoadSample();
  // The name by which the Messages window's lines place things in the sample: the full path of
  // its file once loaded or saved, else the window's title ("Try sentence [CALC]").
  std::string SampleName() const;

  platform::TFileEditor* Sample = nullptr; // subviews
  TTryResultView* Result = nullptr;
  platform::TOutline* Tree = nullptr;
  const std::uint64_t GrammarSerial;
  TTryResult Last; // the last try's result, its tree in the outline

  TGrammarWindow* Grammar() const; // null once that window is closed

private:
  struct TChangeCounter : platform::TEditorColourer {
    const platform::TPalette* Palette() const override;
    bool Colours(const platform::TEditor&) const override { return false; }
    void ColourLine(const platform::TEditor&, int, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint8_t*) override {}
    void TextChanged(std::uint32_t) override { ++Changes; }
    std::uint64_t Changes = 0;
  };
  struct TSeen {
    std::uint64_t Sample = ~std::uint64_t{0}, Grammar = ~std::uint64_t{0};
    bool operator==(const TSeen&) const = default;
  };
  TSeen Now() const;
  void Show(TTryResult R);
  TChangeCounter Counter;
  TSeen Seen, Tried;
  std::int64_t ChangedAt = 0;
  bool GrammarGone = false;
};

// The Try window of Grammar in front of the others of it, or null.
TTryWindow* FindTryWindow(const TGrammarWindow& Grammar);
// When Line names a Try window's sample (see SampleName), the window is put in front with the
// cursor of its sample at the line's place, and true returned; a line that names the sample of
// a Try window since closed says so in a box.
bool GoToTrySample(const TMessageLine& Line);

// The Try windows on the desktop: Idle for each; the time until the first is due (-1: none).
void IdleTryWindows(std::int64_t Now, const std::function<bool()>& GiveWay);
int TryWindowsTimeout(std::int64_t Now);

} // namespace bramol
