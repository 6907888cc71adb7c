// Dialogs and list boxes.

#include "platform/views/Dialogs.h"

#include <cstring>

#include "platform/views/App.h"
#include "platform/views/ControlEvents.h"
#include "platform/views/Palettes.h"

namespace platform {

// ---- TDialog ----

TDialog::TDialog(const TRect& bounds, std::string title)
    : TWindow(bounds, std::move(title), wnNoNumber) {
  GrowMode = 0;
  // With only these flags a dialog can be moved and closed, but offers no resizing or zooming.
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
}

const TPalette* TDialog::GetPalette() const {
  switch (Palette) {
  case dpBlueDialog:
    return &palettes::BlueDialog;
  case dpCyanDialog:
    return &palettes::CyanDialog;
  default:
    return &palettes::GrayDialog;
  }
}

void TDialog::HandleEvent(TEvent& event) {
  // The controls inside see the event first, so Esc and Enter get their dialog meaning only when
  // no control has used them.
  TWindow::HandleEvent(event);
  if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbEsc) {
      ClearEvent(event);
      PutEvent(CommandEvent(evCommand, cmCancel));
    } else if (event.KeyDown.KeyCode == kbEnter) {
      ClearEvent(event);
      // The button whose AmDefault is set answers this broadcast by pressing itself.
      PutEvent(CommandEvent(evBroadcast, cmDefault));
    }
  } else if (event.What == evCommand) {
    switch (event.Message.Command) {
    case cmOK:
    case cmCancel:
    case cmYes:
    case cmNo:
      // A dialog that is not modal leaves the command in the event for others to handle.
      if (State & sfModal) {
        EndModal(event.Message.Command);
        ClearEvent(event);
      }
      break;
    default:
      break;
    }
  }
}

bool TDialog::Valid(std::uint16_t command) {
  // Cancelling must work even with bad input, so the controls are not asked.
  if (command == cmCancel) return true;
  return TGroup::Valid(command);
}

// ---- TListBox ----

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar)
    : TListViewer(bounds, numCols, nullptr, scrollBar) {
  SetRange(0);
}

// A null list counts as empty. The focus goes to the first item when there is one.
void TListBox::NewList(TCollection* list) {
  items_ = list;
  SetRange(list ? list->Count() : 0);
  if (Range > 0) FocusItem(0);
  DrawView();
}

// Gives an empty string without a list, for an item out of range and for an object that is not a
// TStringItem.
std::string TListBox::GetText(int item, int maxLen) {
  if (!items_ || item < 0 || item >= items_->Count()) return {};
  auto* s = dynamic_cast<TStringItem*>(items_->At(item));
  if (!s) return {};
  return s->Text.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

// The record is the list pointer followed directly by the focused item's number, without padding,
// as DataSize counts it. It carries the pointer only, so the collection must outlive the record.
void TListBox::GetData(void* rec) {
  auto* p = static_cast<unsigned char*>(rec);
  std::memcpy(p, &items_, sizeof items_);
  std::memcpy(p + sizeof items_, &Focused, sizeof Focused);
}

void TListBox::SetData(const void* rec) {
  auto* p = static_cast<const unsigned char*>(rec);
  TCollection* list;
  int focused;
  std::memcpy(&list, p, sizeof list);
  std::memcpy(&focused, p + sizeof list, sizeof focused);
  // NewList moves the focus to item 0, so the stored position has to be set after it.
  NewList(list);
  FocusItemNum(focused);
}

} // namespace platform
