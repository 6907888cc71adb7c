// Generate: the pipeline run on the active grammar window, with the progress window, the error
// boxes, the wait for the user and the refresh of the debug views.

#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/Commands.h"
#include "workbench/GeneratingWindow.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/MessagesWindow.h"

namespace bramol {

using namespace platform;

namespace {

// File names are UTF-8; the screen shows code page 437.
std::string Shown(const std::string& name) {
  std::string cp437;
  return Utf8ToCp437(name, cp437) ? cp437 : name;
}

void AddText(TGroup& owner, const TRect& r, const std::string& text) {
  owner.Insert(std::make_unique<TStaticText>(r, text));
}

// Opens the progress window when the pipeline starts building, and shows its stages.
class TProgressShown : public TGenerationProgress {
public:
  explicit TProgressShown(TGrammarApp& app) : App(app) {}
  ~TProgressShown() override { Close(); }

  void Building(const std::string& outputName, const std::string& grammarDir) override {
    // The output goes into the current directory.
    std::string outputDir, name, ext;
    FSplit(FExpand(outputName), outputDir, name, ext);
    Window = static_cast<TGeneratingWindow*>(App.InsertWindow(std::make_unique<TGeneratingWindow>(
        Shown(outputName), Shown(grammarDir), Shown(outputDir))));
    Stage(StageBuilding, false);
  }
  void Writing() override { Stage(StageWriting, false); }

  void Stage(const char* text, bool wait) {
    if (!Window) return;
    Window->ShowStage(text, wait);
  }
  void Close() {
    if (!Window) return;
    if (TGroup* owner = Window->Owner) owner->Delete(Window);
    Window = nullptr;
    App.Flush();
  }

  TGrammarApp& App;
  TGeneratingWindow* Window = nullptr;
};

} // namespace

TGeneratingWindow::TGeneratingWindow(const std::string& fileName, const std::string& directory,
                                     const std::string& outputDirectory)
    : TWindow(TRect(0, 0, 40, 11), "Generating", wnNoNumber) {
  Palette = wpGrayWindow;
  Options |= ofCentered;
  Flags &= static_cast<std::uint8_t>(~(wfMove | wfGrow | wfClose | wfZoom));
  SetState(sfModal, true);
  HelpCtx = hcNoContext;
  AddText(*this, TRect(3, 2, 9, 3), "File: ");
  AddText(*this, TRect(9, 2, 23, 3), fileName);
  AddText(*this, TRect(3, 3, 9, 4), "from: ");
  AddText(*this, TRect(9, 3, 38, 4), directory);
  AddText(*this, TRect(3, 4, 9, 5), " as : ");
  AddText(*this, TRect(9, 4, 20, 5), GenState().OutputStyle == OutputProgram ? "Program" : "Unit");
  AddText(*this, TRect(3, 5, 9, 6), " to : ");
  AddText(*this, TRect(9, 5, 38, 6), outputDirectory);
}

void TGeneratingWindow::ShowStage(const std::string& text, bool wait) {
  AddText(*this, TRect(3, 6, 3 + static_cast<int>(text.size()), 7), text);
  if (wait) AddText(*this, TRect(8, 8, 32, 9), "Click Mouse or Press Key");
  if (TProgram::Application) TProgram::Application->Flush();
}

void TGeneratingWindow::HandleEvent(TEvent& event) {
  if (event.What == evCommand && event.Message.Command == cmClose)
    TWindow::HandleEvent(event);
  else
    ClearEvent(event);
}

void TGeneratingWindow::ChangeBounds(const TRect& bounds) {
  TWindow::ChangeBounds(Owner ? CentredIn(Size, Owner->Size) : bounds);
}

TRect CentredIn(TPoint size, TPoint within) {
  const TPoint at{(within.x - size.x) / 2, (within.y - size.y) / 2};
  return TRect(at.x, at.y, at.x + size.x, at.y + size.y);
}

namespace {

// The grammar window that F9 generates: the current window when it is one; with the Messages
// window in front, the frontmost grammar window behind it that holds a grammar file (a Pascal
// file opened from a line is passed over); none otherwise.
TGrammarWindow* GrammarToGenerate() {
  TView* current = TProgram::DeskTop->Current;
  if (!current) return nullptr;
  if (current != FindMessagesWindow())
    return dynamic_cast<TGrammarWindow*>(Message(current, evBroadcast, cmIsGrammarWindow, nullptr));
  return dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->FirstThat([](TView* v) {
    auto* w = dynamic_cast<TGrammarWindow*>(v);
    return w && w->GetState(sfVisible) && !OutputFileName(w->DocumentTitle()).empty() &&
           Message(w, evBroadcast, cmIsGrammarWindow, nullptr) == w;
  }));
}

} // namespace

void TGrammarApp::GenerateCommand() {
  TGrammarWindow* grammar = GrammarToGenerate();

  TProgressShown progress(*this);
  TGenerationOptions options;
  options.Progress = &progress;
  std::vector<TGrammarWarning> warnings;
  options.Warnings = &warnings;
  switch (GenerateParser(grammar, options)) {
  case TGenerationOutcome::NotAGrammar:
    progress.Close();
    MessageBox("\x03"
               "Cannot perform Generation.\r\x03"
               ".GRM file required",
               mfError | mfOKButton);
    return;
  case TGenerationOutcome::GenerationFailed: {
    progress.Close();
    const TSourcePos at = GenState().ErrorPos;
    if (grammar)
      ShowMessages(*this, GenerationMessages(*grammar, GenState().GenErrorText, at, warnings));
    MessageBox("\x03" + VisibleText(GenState().GenErrorText.str()), mfError | mfOKButton);
    // The grammar window comes to the front with the cursor where the reading stopped.
    if (grammar && at != NoSourcePos && DeskTop->IndexOf(grammar) >= 0) {
      grammar->Select();
      grammar->ShowPosition(at);
    }
    return;
  }
  case TGenerationOutcome::GenerationDone:
    break;
  }
  progress.Stage(StageDone, true);
  TEvent event;
  do {
    GetEvent(event);
  } while (event.What != evKeyDown && event.What != evMouseDown);
  progress.Close();
  GenerationDone();
  if (warnings.empty())
    ClearMessages();
  else
    ShowMessages(*this, GenerationMessages(*grammar, {}, NoSourcePos, warnings));
}

void TGrammarApp::GenerationDone() {
  RefreshDebugViews();
  EnableCommands(ResultCommands());
}

} // namespace bramol
