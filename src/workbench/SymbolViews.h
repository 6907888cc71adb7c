#pragma once
// The punctuation and key word views: one line per entry of a grammar's table.
//
// A list holds the table of the grammar it was opened for (the tables are shared with their
// grammar, which empties and refills them at each build), so it never reaches through a grammar
// that has gone; Refresh reads that table again, whichever grammar of the same name was built. A
// row past the end of a table that shrank since (a later build emptied it) stays blank until the
// next Refresh.

#include <memory>

#include "model/GrammarDocument.h"
#include "platform/views/Dialogs.h"
#include "workbench/DebugViews.h"

namespace bramol {

// A one-column list over one table of a grammar.
template <class Table> class TTableList : public platform::TListBox {
public:
  TTableList(const platform::TRect& Bounds, platform::TScrollBar* ScrollBar)
      : TListBox(Bounds, 1, ScrollBar) {}
  // Shows Shown (possibly none) from its first entry.
  void ShowTable(std::shared_ptr<Table> Shown) {
    SetList(nullptr);
    Held = std::move(Shown);
    NewList(Held.get());
  }
  const std::shared_ptr<Table>& Shown() const { return Held; }
  // Normal, inactive, focused, selected, divider: the window's own text colours.
  const platform::TPalette* GetPalette() const override {
    static const platform::TPalette Colours{6, 6, 7, 7, 29};
    return &Colours;
  }

protected:
  // The entry on a row, or null past the table's end.
  auto* EntryAt(int Item) const {
    return Held && Item >= 0 && Item < Held->Count() ? Held->At(Item) : nullptr;
  }

private:
  std::shared_ptr<Table> Held;
};

class TPunctList : public TTableList<TPunctTable> {
public:
  using TTableList::TTableList;
  // Punct and Name as "%-5s as %-19s".
  std::string GetText(int Item, int MaxLen) override;
};

class TKeyWordList : public TTableList<TKeyWordCollection> {
public:
  using TTableList::TTableList;
  // The key word as "%-30s".
  std::string GetText(int Item, int MaxLen) override;
};

class TPunctWindow : public TDebugWindow {
public:
  // Named after Grammar, showing its punctuation table.
  explicit TPunctWindow(const TGrammarDocument& Grammar);
  TPunctList* Viewer = nullptr; // a subview
  // Shows its grammar's punctuation table again, as the last build left it.
  void Refresh();
};

class TKeyWordWindow : public TDebugWindow {
public:
  // Named after Grammar, showing its key word table.
  explicit TKeyWordWindow(const TGrammarDocument& Grammar);
  TKeyWordList* Viewer = nullptr; // a subview
  // Shows its grammar's key word table again, as the last build left it.
  void Refresh();
};

} // namespace bramol
