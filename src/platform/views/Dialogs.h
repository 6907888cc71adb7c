#pragma once
// Dialogs and list boxes; with them the controls that dialogs hold and message boxes.

#include <string>
#include <vector>

#include "platform/objects/Collections.h"
#include "platform/views/Buttons.h"
#include "platform/views/Clusters.h"
#include "platform/views/InputLines.h"
#include "platform/views/MessageBoxes.h"
#include "platform/views/Views.h"

namespace platform {

enum : int { dpBlueDialog = 0, dpCyanDialog = 1, dpGrayDialog = 2 };

class TDialog : public TWindow {
public:
  TDialog(const TRect& bounds, std::string title);
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;
};

class TListBox : public TListViewer {
public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar);
  // The list shows the collection's items through GetText; it does not own the collection.
  void NewList(TCollection* list);
  TCollection* List() const { return items_; }
  void SetList(TCollection* list) { items_ = list; }
  std::string GetText(int item, int maxLen) override;
  std::size_t DataSize() override { return sizeof(TCollection*) + sizeof(int); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

private:
  TCollection* items_ = nullptr;
};

// A collection of strings, for list boxes.
struct TStringItem : TObject {
  explicit TStringItem(std::string s) : Text(std::move(s)) {}
  std::string Text;
};

} // namespace platform
