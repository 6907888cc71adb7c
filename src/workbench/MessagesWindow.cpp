#include "workbench/MessagesWindow.h"

#include <algorithm>

#include "model/GenerationState.h"
#include "model/GrammarDocument.h"
#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "workbench/GrammarApp.h"
#include "workbench/GrammarWindow.h"
#include "workbench/TryWindow.h"

namespace bramol {

using namespace platform;

namespace {
std::string_view KindWord(TMessageKind Kind) {
  switch (Kind) {
  case TMessageKind::Error:
    return "error: ";
  case TMessageKind::Warning:
    return "warning: ";
  case TMessageKind::Note:
    return "note: ";
  case TMessageKind::Hint:
    return "hint: ";
  case TMessageKind::Plain:
    break;
  }
  return {};
}
} // namespace

std::string TMessageLine::Shown() const {
  const std::string Said = std::string(KindWord(Kind)) + Text;
  if (File.empty()) return Said;
  std::string Dir, Name, Ext;
  FSplit(File, Dir, Name, Ext);
  // File names are UTF-8; the screen shows code page 437.
  const std::string Shown = Cp437FromUtf8OrBytes(Name + Ext);
  if (!HasPosition()) return Shown + ": " + Said;
  return Shown + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Said;
}

std::vector<TMessageLine> GenerationMessages(const TGrammarDocument& Grammar,
                                             std::string_view Error, TSourcePos ErrorPos,
                                             const std::vector<TGrammarWarning>& Warnings) {
  std::vector<TMessageLine> Lines;
  auto Add = [&](TSourcePos Pos, std::string_view Text, TMessageKind Kind) {
    TMessageLine Line;
    Line.Kind = Kind;
    Line.File = Grammar.DocumentTitle();
    if (Pos != NoSourcePos) {
      const TLineColumn At = LineColumnOf(Grammar, Pos);
      Line.Line = At.Line;
      Line.Column = At.Column;
    }
    Line.Text = VisibleText(Text);
    Lines.push_back(std::move(Line));
  };
  if (!Error.empty()) Add(ErrorPos, Error, TMessageKind::Error);
  for (const TGrammarWarning& Warning : Warnings) {
    Add(Warning.Pos, Warning.Text, TMessageKind::Warning);
    if (!Warning.Note.empty()) Add(Warning.Pos, Warning.Note, TMessageKind::Note);
  }
  return Lines;
}

// ---- TMessageList ----

TMessageList::TMessageList(const TRect& Bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                           TGoToPlace goTo)
    : TListViewer(Bounds, 1, hScrollBar, vScrollBar), GoTo(std::move(goTo)) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TMessageList::SetWidthRange() {
  if (!HScrollBar) return;
  int Widest = 0;
  for (const TMessageLine& Line : Shown)
    Widest = std::max(Widest, static_cast<int>(Line.Shown().size()));
  // A line is drawn from its second column on, and one column stays free at its end.
  const int Max = std::max(0, Widest - (Size.x - 2));
  HScrollBar->SetParams(std::min(HScrollBar->Value, Max), 0, Max, std::max(1, Size.x - 1), 1);
}

void TMessageList::ChangeBounds(const TRect& Bounds) {
  TListViewer::ChangeBounds(Bounds);
  SetWidthRange();
}

void TMessageList::SetLines(std::vector<TMessageLine> NewLines, TMessageFocus Focus) {
  Shown = std::move(NewLines);
  GoneTo = -1;
  SetRange(static_cast<int>(Shown.size()));
  if (HScrollBar) HScrollBar->SetValue(0);
  SetWidthRange();
  auto FirstThat = [&](auto Test) {
    for (int I = 0; I < Range; ++I)
      if (Test(Shown[static_cast<std::size_t>(I)])) return I;
    return -1;
  };
  int Item = Range - 1;
  if (Focus == TMessageFocus::FirstError) {
    Item = FirstThat(
        [](const TMessageLine& L) { return L.HasPosition() && L.Kind == TMessageKind::Error; });
    if (Item < 0) Item = FirstThat([](const TMessageLine& L) { return L.HasPosition(); });
    if (Item < 0) Item = 0;
  }
  FocusItemNum(Item);
  // The last line in view with the focused one when both fit, else the focused one on top.
  if (Range > 0) TopItem = Range - Focused <= Size.y ? std::max(0, Range - Size.y) : Focused;
  DrawView();
}

void TMessageList::AddLine(TMessageLine Line) {
  Shown.push_back(std::move(Line));
  const int Keep = Focused;
  SetRange(static_cast<int>(Shown.size()));
  SetWidthRange();
  FocusItemNum(Keep);
}

int TMessageList::NextPlaced(int Direction) const {
  auto Placed = [&](int I) {
    return I >= 0 && I < Range && Shown[static_cast<std::size_t>(I)].HasPosition();
  };
  if (Range == 0) return -1;
  if (Placed(Focused) && Focused != GoneTo) return Focused;
  for (int I = Focused + Direction; I >= 0 && I < Range; I += Direction)
    if (Placed(I)) return I;
  // Past the last one: it stays.
  for (int I = Focused; I >= 0 && I < Range; I -= Direction)
    if (Placed(I)) return I;
  return -1;
}

std::string TMessageList::GetText(int Item, int MaxLen) {
  if (Item < 0 || Item >= static_cast<int>(Shown.size())) return {};
  std::string Text = Shown[static_cast<std::size_t>(Item)].Shown();
  if (MaxLen >= 0 && Text.size() > static_cast<std::size_t>(MaxLen))
    Text.resize(static_cast<std::size_t>(MaxLen));
  return Text;
}

void TMessageList::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbEnter && Range > 0) {
    ClearEvent(Event);
    SelectItem(Focused);
    return;
  }
  TListViewer::HandleEvent(Event);
}

void TMessageList::SelectItem(int Item) {
  if (Item < 0 || Item >= static_cast<int>(Shown.size())) return;
  // A copy: going there may open windows and fill this list again.
  const TMessageLine Line = Shown[static_cast<std::size_t>(Item)];
  if (!Line.HasPosition()) return;
  GoneTo = Item;
  if (GoTo) GoTo(Line);
}

// ---- TMessagesWindow ----

namespace {
TRect BottomThird(const TRect& DeskTop) {
  const int Whole = DeskTop.b.y - DeskTop.a.y;
  const int Height = std::max(Whole / 3, std::min(Whole, 3)); // room for one line at least
  return TRect(DeskTop.a.x, DeskTop.b.y - Height, DeskTop.b.x, DeskTop.b.y);
}
} // namespace

TMessagesWindow::TMessagesWindow(const TRect& DeskTopExtent, TGoToPlace GoTo)
    : TWindow(BottomThird(DeskTopExtent), "Messages", wnNoNumber) {
  Options |= ofTileable;
  TScrollBar* HBar = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* VBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect Interior = GetExtent();
  Interior.Grow(-1, -1);
  List = Insert(std::make_unique<TMessageList>(Interior, HBar, VBar, std::move(GoTo)));
}

void TMessagesWindow::Close() {
  Hide();
}

void TMessagesWindow::Fill(std::vector<TMessageLine> Lines, TMessageFocus Focus) {
  List->SetLines(std::move(Lines), Focus);
  Present();
}

void TMessagesWindow::Present() {
  Show();
  Select();
  List->Select();
}

void TMessagesWindow::Clear() {
  List->SetLines({});
}

TMessagesWindow* FindMessagesWindow() {
  if (!TProgram::DeskTop) return nullptr;
  return dynamic_cast<TMessagesWindow*>(TProgram::DeskTop->FirstThat(
      [](TView* View) { return dynamic_cast<TMessagesWindow*>(View) != nullptr; }));
}

// ---- In the application ----

namespace {

// The offset of a line and column (from 1) in a text whose lines end in LF or CR LF: the end of
// the line for a column past it, the end of the text for a line past it.
TSourcePos PositionOf(const TGrammarDocument& Text, std::uint32_t Line, std::uint32_t Column) {
  const std::uint32_t Length = Text.BufLen();
  std::uint32_t P = 0;
  for (std::uint32_t L = 1; L < Line && P < Length; ++P)
    if (Text.BufChar(P) == '\n') ++L;
  for (std::uint32_t C = 1; C < Column && P < Length; ++C, ++P) {
    const char Ch = Text.BufChar(P);
    if (Ch == '\n' || (Ch == '\r' && P + 1 < Length && Text.BufChar(P + 1) == '\n')) break;
  }
  return P;
}

void GoToPlace(TGrammarApp& App, const TMessageLine& Line) {
  if (GoToTrySample(Line)) return;
  // Out of the way while the window opens, so that it is placed as if from the desktop's
  // other windows and not squeezed into the Messages window's strip.
  TMessagesWindow* Messages = FindMessagesWindow();
  const bool Shown = Messages && Messages->GetState(sfVisible);
  if (Shown) Messages->Hide();
  TGrammarWindow* Window = App.OpenGrammarFile(Line.File);
  if (Shown) Messages->Show();
  if (!Window) { // refused (its box has said why): back to the line
    if (Shown) Messages->Select();
    return;
  }
  Window->Select();
  Window->ShowPosition(PositionOf(*Window, Line.Line, Line.Column));
}

// The application's Messages window, made (and put in front) when there is none; null when
// it could not be made.
TMessagesWindow* MessagesWindow(TGrammarApp& App) {
  if (TMessagesWindow* Window = FindMessagesWindow()) return Window;
  return static_cast<TMessagesWindow*>(App.InsertWindow(std::make_unique<TMessagesWindow>(
      TProgram::DeskTop->GetExtent(), [&App](const TMessageLine& Line) { GoToPlace(App, Line); })));
}

} // namespace

void ShowMessages(TGrammarApp& App, std::vector<TMessageLine> Lines, TMessageFocus Focus) {
  if (TMessagesWindow* Window = MessagesWindow(App)) Window->Fill(std::move(Lines), Focus);
}

void AddMessageLine(TGrammarApp& App, TMessageLine Line) {
  TMessagesWindow* Window = MessagesWindow(App);
  if (!Window) return;
  Window->List->AddLine(std::move(Line));
  Window->Present();
}

void SelectMessages(TGrammarApp& App) {
  if (TMessagesWindow* Window = MessagesWindow(App)) Window->Present();
}

void GoToNextMessage(int Direction) {
  TMessagesWindow* Window = FindMessagesWindow();
  if (!Window) return;
  TMessageList* List = Window->List;
  const int Item = List->NextPlaced(Direction < 0 ? -1 : 1);
  if (Item < 0) return;
  List->FocusItemNum(Item);
  List->SelectItem(Item);
}

void ClearMessages() {
  if (TMessagesWindow* Window = FindMessagesWindow()) Window->Clear();
}

} // namespace bramol
