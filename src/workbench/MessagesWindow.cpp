#include "workbench/MessagesWindow.h"

#include <algorithm>

#include "platform/dos/Dos.h"
#include "platform/views/App.h"

namespace bramol {

using namespace platform;

std::string TMessageLine::Shown() const {
  if (!HasPosition()) return Text;
  std::string Dir, Name, Ext;
  FSplit(File, Dir, Name, Ext);
  return Name + Ext + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Text;
}

// ---- TMessageList ----

TMessageList::TMessageList(const TRect& Bounds, TScrollBar* VScrollBar, TGoToPlace GoTo)
    : TListViewer(Bounds, 1, nullptr, VScrollBar), GoTo(std::move(GoTo)) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TMessageList::SetLines(std::vector<TMessageLine> NewLines) {
  Shown = std::move(NewLines);
  SetRange(static_cast<int>(Shown.size()));
  int First = 0;
  while (First < Range && !Shown[static_cast<std::size_t>(First)].HasPosition()) ++First;
  FocusItemNum(First < Range ? First : 0);
  DrawView();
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
  if (Line.HasPosition() && GoTo) GoTo(Line);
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
  TScrollBar* VBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect Interior = GetExtent();
  Interior.Grow(-1, -1);
  List = Insert(std::make_unique<TMessageList>(Interior, VBar, std::move(GoTo)));
}

void TMessagesWindow::Close() {
  Hide();
}

void TMessagesWindow::Fill(std::vector<TMessageLine> Lines) {
  List->SetLines(std::move(Lines));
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

} // namespace bramol
