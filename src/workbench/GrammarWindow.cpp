// The grammar window: the close steps that take its debug windows along, and its answer to the
// broadcast that finds grammar windows.

#include "workbench/GrammarWindow.h"

#include "generator/GrammarFile.h"
#include "model/GenerationState.h"
#include "platform/views/App.h"
#include "workbench/Commands.h"
#include "workbench/DebugViews.h"

namespace bramol {

using namespace platform;

namespace {
std::uint64_t LastSerial = 0;
} // namespace

// A grammar window opens every grammar file the generator reads, and no larger one.
static_assert(MaxBufLength == TFileGrammar::MaxFileSize);

TGrammarWindow::TGrammarWindow(const TRect& bounds, const std::string& fileName, int number)
    : TEditWindow(bounds, fileName, number), Serial(++LastSerial) {
  Editor->SetColourer(&Colourer);
}

TGrammarWindow::~TGrammarWindow() {
  Editor->SetColourer(nullptr); // the colourer goes before the editor
  if (GenState().CurrentGrammar == this) GenState().CurrentGrammar = nullptr;
}

bool TGrammarWindow::OutputAsUtf8() const {
  return Editor->Form.Encoding == TEncoding::Utf8;
}

namespace {

// The desktop is left without a current window (and not only between two while the focus
// moves).
bool NoWindowLeft() {
  TDeskTop* desk = TProgram::DeskTop;
  return desk && !desk->Current && !desk->FirstThat([](TView* v) {
    return v->GetState(sfVisible) && (v->Options & ofSelectable);
  });
}

} // namespace

void TGrammarWindow::HandleEvent(TEvent& event) {
  if (event.What == evCommand && event.Message.Command == cmClose) {
    TGrammarDocument* const remembered = GenState().CurrentGrammar;
    // The debug windows answer when they show the grammar named by CurrentGrammar.
    GenState().CurrentGrammar = this;
    for (std::uint16_t find : {cmFindTreeWindow, cmFindKeyWordWindow, cmFindPunctWindow})
      if (TView* w = Message(TProgram::DeskTop, evBroadcast, find, nullptr))
        Message(w, evCommand, cmClose, nullptr);
    // Those opened from this window go too, whatever it is called now (Save as).
    CloseDebugWindowsOf(*this);
    GenState().CurrentGrammar = remembered == this ? nullptr : remembered;
  } else if (event.What == evBroadcast && event.Message.Command == cmIsGrammarWindow) {
    ClearEvent(event);
  }
  TEditWindow::HandleEvent(event);
  if (NoWindowLeft()) {
    DisableCommands(GrammarCommands());
    DisableCommands(ResultCommands());
  }
}

void TGrammarWindow::ShowFindingCount() {
  const std::size_t n = Colourer.Findings().size();
  std::string note;
  if (n > 0) {
    const bool error = Colourer.Findings().front().Error;
    note = std::to_string(n) + (error ? " error" : " warning") + (n > 1 ? "s" : "");
  }
  Indicator->SetNote(note);
}

void TGrammarWindow::ShowPosition(TSourcePos pos) {
  Editor->SetCurPtr(std::min<std::uint32_t>(pos, Editor->BufLen()), false);
  Editor->TrackCursor(true);
}

TGrammarWindow* GrammarWindowInFront() {
  using namespace platform;
  TView* current = TProgram::DeskTop->Current;
  auto* window =
      current
          ? dynamic_cast<TGrammarWindow*>(Message(current, evBroadcast, cmIsGrammarWindow, nullptr))
          : nullptr;
  if (window) return window;
  return dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->FirstThat([](TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    return w && w->GetState(sfVisible) && Message(w, evBroadcast, cmIsGrammarWindow, nullptr);
  }));
}

} // namespace bramol
