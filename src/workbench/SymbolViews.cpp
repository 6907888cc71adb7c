/*
 * Shows a grammar's punctuation and key word tables in two debug windows. Each constructor fixes
 * the frame, inserts a list with its scroll bar and then hands the list its table. Rows are
 * formatted one at a time as the list asks for them, and Refresh passes the list the table it
 * already holds.
 */
#include "workbench/SymbolViews.h"

#include "workbench/Commands.h"

namespace bramol {

using namespace platform;

namespace {

std::string Cut(std::string Text, int MaxLen) {
  // Without this, the cast would turn -1 into a huge limit and nothing would be cut.
  if (MaxLen < 0) MaxLen = 0;
  if (Text.size() > static_cast<std::size_t>(MaxLen)) Text.resize(static_cast<std::size_t>(MaxLen));
  return Text;
}

// The window's vertical bar, and the list on its interior.
template <class List> List* InsertList(TWindow& Window) {
  TScrollBar* VBar = Window.StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect Interior = Window.GetExtent();
  Interior.Grow(-1, -1);
  return Window.Insert(std::make_unique<List>(Interior, VBar));
}

// The debug windows of the lists can be moved and closed, not resized or zoomed.
void FixSize(TWindow& Window) {
  Window.Flags &= static_cast<std::uint8_t>(~(wfGrow | wfZoom));
}

} // namespace

std::string TPunctList::GetText(int Item, int MaxLen) {
  const TPunctEntry* Entry = EntryAt(Item);
  if (!Entry) return {};
  return Cut(FormatStr("%-5s as %-19s", {Entry->Punct.str(), Entry->Name.str()}), MaxLen);
}

std::string TKeyWordList::GetText(int Item, int MaxLen) {
  const TKeyWordEntry* Entry = EntryAt(Item);
  if (!Entry) return {};
  return Cut(FormatStr("%-30s", {Entry->Text.str()}), MaxLen);
}

TPunctWindow::TPunctWindow(const TGrammarDocument& Grammar)
    : TDebugWindow("Ponctuation [", GrammarNameOf(&Grammar), cmFindPunctWindow) {
  FixSize(*this);
  Viewer = InsertList<TPunctList>(*this);
  Viewer->ShowTable(Grammar.PunctTable);
}

void TPunctWindow::Refresh() {
  // ShowTable takes the pointer by value, so this copy keeps the table alive while the list lets
  // go of it and takes it back.
  Viewer->ShowTable(Viewer->Shown());
}

TKeyWordWindow::TKeyWordWindow(const TGrammarDocument& Grammar)
    : TDebugWindow("Key Words [", GrammarNameOf(&Grammar), cmFindKeyWordWindow) {
  FixSize(*this);
  Viewer = InsertList<TKeyWordList>(*this);
  Viewer->ShowTable(Grammar.KeyWordTable);
}

void TKeyWordWindow::Refresh() {
  Viewer->ShowTable(Viewer->Shown());
}

} // namespace bramol
