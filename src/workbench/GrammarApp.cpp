// The application: start-up, the event source with its help hook and mouse filter, the palette
// and the command dispatch.

#include "workbench/GrammarApp.h"

#include <chrono>

#include "model/GenerationState.h"
#include "platform/editor/EditorDialogs.h"
#include "platform/help/HelpFile.h"
#include "platform/help/HelpWindow.h"
#include "workbench/Commands.h"
#include "workbench/GrammarColourer.h"
#include "workbench/GrammarWindow.h"
#include "workbench/HelpContexts.h"
#include "workbench/MessagesWindow.h"
#include "workbench/SearchCommands.h"
#include "workbench/SymbolViews.h"
#include "workbench/SyntaxTreeView.h"
#include "workbench/TryWindow.h"

namespace bramol {

using namespace platform;

TGrammarApp::TGrammarApp(TTerminalBackend& backend) : TApplication(backend) {
  Clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  EditorDialog = StdEditorDialog;
  InitViews();
  RegisterHelpFile();
  startRows_ = Size.y;
  font8x8_ = startRows_ >= Font8x8Rows;

  auto clip = std::make_unique<TEditWindow>(DeskTop->GetExtent(), "", wnNoNumber);
  if (ValidView(clip.get())) {
    clip->Hide();
    ClipboardWindow = clip.get();
    if (InsertWindow(std::move(clip))) {
      TEditor::Clipboard = ClipboardWindow->Editor;
      TEditor::Clipboard->CanUndo = false;
    } else {
      ClipboardWindow = nullptr;
    }
  }
  DisableCommands(StartCommands());

  settingsPath_ = SettingsPath();
  if (!ReadSettings(settingsPath_, settings_, settingsProblem_))
    settingsPath_.clear(); // kept as it is for its owner to mend; this run keeps its own
  GenState().OutputStyle = settings_.OutputStyle;
  if (settings_.Font8x8 && *settings_.Font8x8 != font8x8_) SwitchVideoMode();
  UpdateRecentMenu();
}

TGrammarApp::~TGrammarApp() {
  if (!recovered_.empty()) CheckRecoveredTexts(); // saved at the question of Quit
  if (TEditor::Clipboard && ClipboardWindow && TEditor::Clipboard == ClipboardWindow->Editor)
    TEditor::Clipboard = nullptr;
  // A toggle may have left the terminal with another number of rows than it had at start (a
  // terminal resized by its user is left as it is).
  if (toggled_ && Size.y != startRows_) Backend().RequestRows(startRows_);
}

void TGrammarApp::GetEvent(TEvent& event) {
  // The Search menu follows the window in front, as the editor's own commands do.
  UpdateSearchCommands();
  TApplication::GetEvent(event);
  if (event.What == evCommand && event.Message.Command == cmHelp && !inHelp_) {
    inHelp_ = true;
    if (ShowHelp(FindHelpFile(), HelpContextHere())) ClearEvent(event);
    inHelp_ = false;
  }
}

std::uint16_t TGrammarApp::HelpContextHere() {
  const std::uint16_t context = GetHelpCtx();
  if (context != hcNoContext || !DeskTop) return context;
  // The windows that show a result: each has a topic of its own.
  TView* w = DeskTop->Current;
  if (dynamic_cast<TMessagesWindow*>(w)) return hcMessages;
  if (dynamic_cast<TSyntaxTreeWindow*>(w)) return hcSyntaxTree;
  if (dynamic_cast<TKeyWordWindow*>(w)) return hcKeyWords;
  if (dynamic_cast<TPunctWindow*>(w)) return hcPunctuation;
  return context;
}

void TGrammarApp::FilterEvent(TEvent& event) {
  // Right, middle and two-button clicks have no effect anywhere, the status line included.
  if (event.What == evMouseDown && event.Mouse.Buttons != mbLeftButton) event.What = evNothing;
}

namespace {
// The grammar window in front whose text is coloured (a grammar file's), or null.
TGrammarWindow* CheckedWindow() {
  auto* w = TProgram::DeskTop ? dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->Current) : nullptr;
  return w && w->Colourer.Colours(*w->Editor) ? w : nullptr;
}
} // namespace

void TGrammarApp::Idle() {
  TApplication::Idle();
  if (TGrammarWindow* w = CheckedWindow()) {
    const std::uint64_t changes = w->Colourer.Changes();
    const std::int64_t now = Clock();
    if (changes != w->SeenChanges) {
      w->SeenChanges = changes;
      w->ChangedAt = now;
      if (!w->Colourer.Findings().empty() || changes != w->CheckedChanges) w->ShowFindingCount();
    } else if (changes != w->CheckedChanges && now - w->ChangedAt >= TypingCheckPause) {
      // A key typed meanwhile abandons the check: it is made again after the next pause.
      std::optional<std::vector<TTypingFinding>> findings =
          CheckWhileTyping(*w, [this] { return InputWaiting(); });
      if (!findings) {
        w->ChangedAt = now;
        return;
      }
      w->CheckedChanges = changes;
      w->Colourer.SetFindings(std::move(*findings));
      w->ShowFindingCount();
      w->Editor->DrawView();
    }
  }
  IdleTryWindows(Clock(), [this] { return InputWaiting(); });
  const std::string hint = TypingHint();
  if (hint != shownHint_) {
    shownHint_ = hint;
    if (StatusLine) StatusLine->DrawView();
  }
}

int TGrammarApp::IdleTimeout() {
  const int tries = TryWindowsTimeout(Clock());
  const TGrammarWindow* w = CheckedWindow();
  if (!w || w->SeenChanges == w->CheckedChanges) return tries;
  const std::int64_t left = w->ChangedAt + TypingCheckPause - Clock();
  const int own = static_cast<int>(std::clamp<std::int64_t>(left, 1, TypingCheckPause));
  return tries < 0 ? own : std::min(own, tries);
}

std::string TGrammarApp::TypingHint() const {
  const TGrammarWindow* w = CheckedWindow();
  if (!w || w->Colourer.Findings().empty()) return {};
  const TTypingFinding* f = w->Colourer.FindingAt(w->Editor->CurPtr);
  return f ? f->Text : std::string();
}

const TPalette* TGrammarApp::GetPalette() const {
  return &GrammarAppPalette();
}

void TGrammarApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (!recovered_.empty()) CheckRecoveredTexts();
  // Alt+F8 and Alt+F7, from any window: the next and previous message's place.
  if (event.What == evKeyDown &&
      (event.KeyDown.KeyCode == kbAltF8 || event.KeyDown.KeyCode == kbAltF7)) {
    GoToNextMessage(event.KeyDown.KeyCode == kbAltF8 ? 1 : -1);
    ClearEvent(event);
    return;
  }
  if (event.What != evCommand) return;
  if (SearchCommand(*this, event.Message.Command)) {
    ClearEvent(event);
    return;
  }
  switch (event.Message.Command) {
  case cmNew:
    NewGrammar();
    break;
  case cmOpen:
    OpenGrammar();
    break;
  case cmSaveAll:
    SaveAllMessage();
    break;
  case cmChangeDir:
    ChangeDirectory();
    break;
  case cmCloseAll:
    CloseAllWindows();
    break;
  case cmAbout:
    ShowAbout();
    break;
  case cmGenerate:
    GenerateCommand();
    break;
  case cmSyntaxTree:
    OpenSyntaxTreeView();
    break;
  case cmPunctuation:
    OpenPunctuationView();
    break;
  case cmShowClipboard:
    ShowClipboard();
    break;
  case cmVideoMode:
    ToggleVideoMode();
    break;
  case cmSaveDesktop:
    SaveDesktop();
    break;
  case cmLoadDesktop:
    LoadDesktop();
    break;
  case cmOptions:
    ShowGenerateOptions();
    break;
  case cmKeyWords:
    OpenKeyWordView();
    break;
  case cmMake:
    MakeGrammar();
    break;
  case cmRun:
    RunCommand();
    break;
  case cmMessages:
    SelectMessages(*this);
    break;
  case cmSyntaxDiagram:
    OpenSyntaxDiagram();
    break;
  case cmTrySentence:
    OpenTrySentence();
    break;
  case cmFirstFollow:
    OpenFirstFollow();
    break;
  default:
    if (event.Message.Command >= cmRecentFile &&
        event.Message.Command < cmRecentFile + TSettings::MaxRecent)
      OpenRecentFile(event.Message.Command - cmRecentFile);
    break;
  }
  ClearEvent(event);
}

} // namespace bramol
