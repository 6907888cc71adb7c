// The Try sentence window (see TryWindow.h).

#include "workbench/TryWindow.h"

#include <algorithm>
#include <vector>

#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "platform/views/Palettes.h"
#include "workbench/Commands.h"
#include "workbench/DebugViews.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/HelpContexts.h"
#include "workbench/MessagesWindow.h"
#include "workbench/TypingChecks.h"

namespace bramol {

using namespace platform;

namespace {

// File names are UTF-8; the screen shows code page 437.
std::string Shown(const std::string& Name) {
  // A name that cannot be converted is shown with its bytes unchanged.
  std::string cp437;
  return Utf8ToCp437(Name, cp437) ? cp437 : Name;
}

// The history of the sample file names.
constexpr std::uint8_t SampleHistory = 3;

// The first entry is for an accepted sample, the second for any other outcome; Draw picks by
// IsError.
const TPalette ResultPalette = "\x06\x07";
const TPalette NoColours = "\x01\x02";

// The parse tree as outline nodes: accepted, every rule expanded; rejected, those open at the
// error. Nodes come after their parents, so they are made from the last one back.
std::unique_ptr<TNode> OutlineOf(const TTryResult& R) {
  if (R.Tree.empty()) return nullptr;
  std::vector<std::unique_ptr<TNode>> made(R.Tree.size());
  // Only a rejected sample gets a partly closed outline; every other outcome opens all nodes.
  const bool all = R.Outcome != TTryOutcome::Rejected;
  for (std::size_t i = R.Tree.size(); i-- > 0;) {
    const TParseNode& n = R.Tree[i];
    std::unique_ptr<TNode> children;
    // Walked backwards because each child is put in front of the chain: for children 1 and 2, node
    // 2 is taken first and node 1 then links to it. Each node is moved out of its slot, so it can
    // have one parent only.
    for (auto c = n.Children.rbegin(); c != n.Children.rend(); ++c) {
      std::unique_ptr<TNode> child = std::move(made[static_cast<std::size_t>(*c)]);
      child->Next = std::move(children);
      children = std::move(child);
    }
    made[i] = std::make_unique<TNode>(VisibleText(n.Text), std::move(children), nullptr,
                                      all || n.OnErrorPath);
  }
  return std::move(made[0]);
}

} // namespace

// ---- TTryResultView ----

TTryResultView::TTryResultView(const TRect& Bounds) : TView(Bounds) {
  GrowMode = gfGrowHiX;
}

const TPalette* TTryResultView::GetPalette() const {
  return &ResultPalette;
}

void TTryResultView::Draw() {
  TDrawBuffer b;
  const auto colour = static_cast<std::uint8_t>(GetColor(IsError ? 2 : 1) & 0xFF);
  b.MoveChar(0, ' ', colour, Size.x);
  // The text starts in column 1, which leaves Size.x - 1 cells. The lower bound of 0 keeps a
  // negative width from becoming a huge length in the cast.
  b.MoveStr(1, Text.substr(0, static_cast<std::size_t>(std::max(0, Size.x - 1))), colour);
  WriteLine(0, 0, Size.x, 1, b);
}

// ---- TTryWindow ----

const TPalette* TTryWindow::TChangeCounter::Palette() const {
  return &NoColours;
}

TTryWindow::TTryWindow(TGrammarWindow& Grammar)
    : TWindow(TRect(0, 0, 76, 20), "Try sentence [" + Shown(GrammarNameOf(&Grammar)) + "]",
              wnNoNumber),
      GrammarSerial(Grammar.Serial) {
  Options |= ofCentered | ofTileable;
  HelpCtx = hcTryWindow;
  // With the initial 76 by 20, the sample takes rows 1 to 6, the verdict row 7 and the tree rows 8
  // to 18, inside the frame. When the window grows, the extra height goes to the tree, as the
  // sample and the verdict only widen.
  const int w = Size.x, h = Size.y;
  constexpr int sampleLines = 6;
  auto* sampleBar = Insert(std::make_unique<TScrollBar>(TRect(w - 1, 1, w, 1 + sampleLines)));
  sampleBar->GrowMode = gfGrowLoX | gfGrowHiX;
  Sample = Insert(std::make_unique<TFileEditor>(TRect(1, 1, w - 1, 1 + sampleLines), nullptr,
                                                sampleBar, nullptr, std::string()));
  Sample->GrowMode = gfGrowHiX;
  // Counter colours nothing; it is set as the colourer so that TextChanged counts the edits, which
  // Now compares.
  Sample->SetColourer(&Counter);
  Result =
      Insert(std::make_unique<TTryResultView>(TRect(1, 1 + sampleLines, w - 1, 2 + sampleLines)));
  auto* treeBar = Insert(std::make_unique<TScrollBar>(TRect(w - 1, 2 + sampleLines, w, h - 1)));
  treeBar->GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  Tree = Insert(std::make_unique<TOutline>(TRect(1, 2 + sampleLines, w - 1, h - 1), nullptr,
                                           treeBar, nullptr));
  Tree->GrowMode = gfGrowHiX | gfGrowHiY;
  Sample->Select();
  // Comes last because Show writes to Result and Tree, and the try reads Sample.
  TryNow();
}

TTryWindow::~TTryWindow() {
  // Counter is a member and is destroyed before the TWindow base, so the editor must let go of it
  // first.
  if (Sample) Sample->SetColourer(nullptr);
}

// Looks the window up by its serial at each call instead of keeping a pointer, which would dangle
// once that window is closed.
TGrammarWindow* TTryWindow::Grammar() const {
  if (!TProgram::DeskTop) return nullptr;
  return dynamic_cast<TGrammarWindow*>(TProgram::DeskTop->FirstThat([&](TView* v) {
    auto* g = dynamic_cast<TGrammarWindow*>(v);
    return g && g->Serial == GrammarSerial;
  }));
}

TTryWindow::TSeen TTryWindow::Now() const {
  const TGrammarWindow* g = Grammar();
  return {Counter.Changes, g ? g->Colourer.Changes() : 0};
}

// Takes over the result and brings the verdict and the outline in line with it. The focus and
// scroll position go back to the top first, since the old ones belong to the previous tree.
void TTryWindow::Show(TTryResult R) {
  Last = std::move(R);
  Result->Text = Last.Message;
  Result->IsError = Last.Outcome != TTryOutcome::Accepted;
  Tree->Root = OutlineOf(Last);
  Tree->Foc = 0;
  Tree->Update();
  Tree->ScrollTo(0, 0);
  if (Last.Outcome == TTryOutcome::Rejected && Tree->LineCount() > 0) {
    // The focus on the last line, where the parse stopped: nothing was read after it.
    const int line = Tree->LineCount() - 1;
    Tree->Focused(line);
    if (line >= Tree->Size.y) Tree->ScrollTo(0, line - Tree->Size.y + 1);
  }
  Result->DrawView();
  Tree->DrawView();
}

void TTryWindow::TryNow() {
  // Both are set before the try, so Idle sees nothing left to do until the next change.
  Seen = Tried = Now();
  TGrammarWindow* g = Grammar();
  if (!g) {
    TTryResult gone;
    gone.Outcome = TTryOutcome::Stopped;
    gone.Message = "The grammar window is closed";
    Show(std::move(gone));
    // Tells Idle that the closed window has been reported, so the message is not put up again at
    // each call.
    GrammarGone = true;
    return;
  }
  Show(TrySentence(*g, Sample->Text()));
}

// Works in two stages: a call that finds new change counts only notes them and restarts the pause,
// and a later call makes the try. A change noted at 1000 is tried at 1500 or after, provided no
// other came in between.
bool TTryWindow::Idle(std::int64_t Time, const std::function<bool()>& GiveWay) {
  TGrammarWindow* g = Grammar();
  if (!g) {
    if (!GrammarGone) TryNow();
    return false;
  }
  const TSeen now = Now();
  if (!(now == Seen)) {
    Seen = now;
    ChangedAt = Time;
    return false;
  }
  if (Seen == Tried || Time - ChangedAt < TypingCheckPause) return false;
  TTryResult r = TrySentence(*g, Sample->Text(), {}, GiveWay);
  if (r.Outcome == TTryOutcome::Abandoned) {
    ChangedAt = Time; // a key came first: tried again after the next pause
    return false;
  }
  // Set only after a finished try. An abandoned one leaves Tried different from Seen, which is
  // what makes Idle come back to it.
  Tried = Seen;
  Show(std::move(r));
  return true;
}

std::int64_t TTryWindow::Due(std::int64_t Time) const {
  if (!Grammar()) return -1;
  const TSeen now = Now();
  // Idle has to run soon to note the change, because the pause is counted from that moment.
  if (!(now == Seen)) return 1; // a change not seen yet
  if (Seen == Tried) return -1;
  // With ChangedAt 1000 and Time 1200 this gives 300; an overdue try gives 1, as a negative result
  // would mean that none waits.
  return std::max<std::int64_t>(1, ChangedAt + TypingCheckPause - Time);
}

void TTryWindow::LoadSample() {
  if (!Sample->Valid(cmClose)) return;
  // The dialog works on this buffer in place: it starts with the pattern, the rest being zeros,
  // and is cut at the first zero afterwards.
  std::string name(TFileDialog::MaxPathLen + 1, '\0');
  name.replace(0, 3, "*.*");
  auto dialog = std::make_unique<TFileDialog>("*.*", "Load Sample", "Sample File Name",
                                              fdOpenButton | fdOKButton, SampleHistory);
  dialog->HelpCtx = hcTryWindow;
  if (TProgram::Application->ExecuteDialog(std::move(dialog), name.data()) == cmCancel) return;
  name.resize(name.find('\0'));
  if (name.empty()) return;
  // LoadFile reads the file named in FileName, so the name changes first and is put back when
  // loading fails.
  const std::string before = Sample->FileName;
  Sample->FileName = name;
  if (!Sample->LoadFile()) Sample->FileName = before;
  Sample->DrawView();
}

void TTryWindow::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown &&
      (Event.KeyDown.KeyCode == kbTab || Event.KeyDown.KeyCode == kbShiftTab)) {
    // Handled before TWindow sees the key, so a Tab is never typed into the sample.
    if (Current == Sample)
      Tree->Select();
    else
      Sample->Select();
    ClearEvent(Event);
    return;
  }
  if (Event.What == evCommand && Event.Message.Command == cmOpen) {
    LoadSample();
    ClearEvent(Event);
    return;
  }
  // The sample is saved from the tree as well.
  if (Event.What == evCommand && Current != Sample &&
      (Event.Message.Command == cmSave || Event.Message.Command == cmSaveAs)) {
    // The editor gets the command directly although it is not the current view; if it leaves the
    // event uncleared, the event goes on the usual way.
    Sample->HandleEvent(Event);
    if (Event.What == evNothing) return;
  }
  TWindow::HandleEvent(Event);
}

std::string TTryWindow::SampleName() const {
  return Sample->FileName.empty() ? Title : FExpand(Sample->FileName);
}

TTryWindow* FindTryWindow(const TGrammarWindow& Grammar) {
  if (!TProgram::DeskTop) return nullptr;
  return dynamic_cast<TTryWindow*>(TProgram::DeskTop->FirstThat([&](TView* v) {
    auto* w = dynamic_cast<TTryWindow*>(v);
    return w && w->GrammarSerial == Grammar.Serial;
  }));
}

bool GoToTrySample(const TMessageLine& Line) {
  if (!TProgram::DeskTop || Line.File.empty()) return false;
  TTryWindow* window = nullptr;
  TProgram::DeskTop->ForEach([&](TView* v) {
    auto* w = dynamic_cast<TTryWindow*>(v);
    if (!window && w && w->SampleName() == Line.File) window = w;
  });
  if (!window) {
    // A title is no path: such a name can only be a Try window's, since closed.
    if (Line.File.find('/') != std::string::npos || Line.File.rfind("Try sentence [", 0) != 0)
      return false;
    MessageBox("\x03"
               "The Try sentence window\r\x03"
               "of that sample is closed",
               mfError | mfOKButton);
    return true;
  }
  window->Select();
  window->Sample->Select();
  // The offset of the line and column (from 1, in bytes), held within the line and the text.
  TFileEditor& editor = *window->Sample;
  const std::uint32_t length = editor.BufLen();
  std::uint32_t p = 0;
  for (std::uint32_t l = 1; l < Line.Line && p < length; ++p)
    if (editor.BufChar(p) == '\n') ++l;
  for (std::uint32_t c = 1; c < Line.Column && p < length; ++c, ++p) {
    const char ch = editor.BufChar(p);
    // A column past the end of its line stops before the line break, and before the CR of a CR LF
    // pair.
    if (ch == '\n' || (ch == '\r' && p + 1 < length && editor.BufChar(p + 1) == '\n')) break;
  }
  editor.SetCurPtr(p, false);
  editor.TrackCursor(true);
  return true;
}

void IdleTryWindows(std::int64_t Now, const std::function<bool()>& GiveWay) {
  if (!TProgram::DeskTop) return;
  // The windows are gathered first, so that the tries run after the walk over the desktop and not
  // within it.
  std::vector<TTryWindow*> windows;
  TProgram::DeskTop->ForEach([&](TView* v) {
    if (auto* w = dynamic_cast<TTryWindow*>(v)) windows.push_back(w);
  });
  for (TTryWindow* w : windows) w->Idle(Now, GiveWay);
}

int TryWindowsTimeout(std::int64_t Now) {
  std::int64_t due = -1;
  if (!TProgram::DeskTop) return -1;
  TProgram::DeskTop->ForEach([&](TView* v) {
    if (auto* w = dynamic_cast<TTryWindow*>(v)) {
      const std::int64_t d = w->Due(Now);
      if (d >= 0 && (due < 0 || d < due)) due = d;
    }
  });
  // Waits of -1, 300 and 120 give 120. When none waits, the -1 passes through the minimum
  // unchanged.
  return static_cast<int>(std::min<std::int64_t>(due, TypingCheckPause));
}

// ---- The application's handler ----

void TGrammarApp::OpenTrySentence() {
  TGrammarWindow* window = GrammarWindowInFront();
  if (!window) return;
  // Each call opens another window, even when the grammar has one already.
  InsertWindow(std::make_unique<TTryWindow>(*window));
}

} // namespace bramol
