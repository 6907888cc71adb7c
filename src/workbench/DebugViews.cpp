// The debug windows' common part: the grammar they belong to, how they are opened and refreshed.

#include "workbench/DebugViews.h"

#include <vector>

#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/Commands.h"
#include "workbench/FirstFollowWindow.h"
#include "workbench/GrammarWindow.h"
#include "workbench/SymbolViews.h"
#include "workbench/SyntaxTreeView.h"

namespace bramol {

using namespace platform;

namespace {
// File names are UTF-8; the screen shows code page 437.
std::string Shown(const std::string& Name) {
  return Cp437FromUtf8OrBytes(Name);
}
} // namespace

// Files of the same name in different directories give the same result, so a name alone does not
// identify a grammar window; closing goes by serial number.
std::string GrammarNameOf(const TGrammarDocument* Grammar) {
  if (!Grammar) return {};
  std::string Dir, Name, Ext;
  FSplit(Grammar->DocumentTitle(), Dir, Name, Ext);
  return Name;
}

// ---- TDebugWindow ----

TDebugWindow::TDebugWindow(std::string_view TitleHead, std::string Name, std::uint16_t findCommand,
                           const TRect& Bounds)
    : TWindow(Bounds, std::string(TitleHead) + Shown(Name) + "]", wnNoNumber),
      GrammarName(std::move(Name)), GrammarSerial(GrammarSerialOf(GenState().CurrentGrammar)),
      FindCommand(findCommand) {
  Options |= ofCentered;
  HelpCtx = hcNoContext;
}

// Clearing the broadcast is the answer: Message then returns this window to OpenDebugWindow or
// RefreshDebugViews, which cast it to the type they need.
void TDebugWindow::HandleEvent(TEvent& Event) {
  TWindow::HandleEvent(Event);
  if (Event.What == evBroadcast && Event.Message.Command == FindCommand &&
      GenState().CurrentGrammar && GrammarNameOf(GenState().CurrentGrammar) == GrammarName)
    ClearEvent(Event);
}

std::uint64_t GrammarSerialOf(const TGrammarDocument* Grammar) {
  // The cast gives null both for a null pointer and for a document that is no window, so both end
  // as 0.
  const auto* Window = dynamic_cast<const TGrammarWindow*>(Grammar);
  return Window ? Window->Serial : 0;
}

void CloseDebugWindowsOf(const TGrammarDocument& Grammar) {
  const std::uint64_t Serial = GrammarSerialOf(&Grammar);
  // Serial 0 is shared by all grammars that are no window, so matching on it would close debug
  // windows that belong to other documents.
  if (!Serial) return;
  for (std::uint16_t Find :
       {cmFindTreeWindow, cmFindKeyWordWindow, cmFindPunctWindow, cmFindFirstFollowWindow}) {
    // The matches are collected before any is closed, because closing takes a window out of the
    // desktop's list while ForEach is still walking it.
    std::vector<TDebugWindow*> Bound;
    TProgram::DeskTop->ForEach([&](TView* V) {
      auto* W = dynamic_cast<TDebugWindow*>(V);
      if (W && W->Finds() == Find && W->GrammarSerial == Serial) Bound.push_back(W);
    });
    for (TDebugWindow* W : Bound) Message(W, evCommand, cmClose, nullptr);
  }
}

// ---- Opening and refreshing ----

void NoGrammarBox() {
  // The \x03 at the head of a line centres it and \r starts the next, which needs its own \x03.
  MessageBox("\x03"
             "A .GRM file has to be opened\r\x03"
             "and compiled first",
             mfError | mfOKButton);
}

void OpenDebugWindow(std::uint16_t Find, std::string_view Kind,
                     const std::function<std::unique_ptr<TDebugWindow>()>& Make) {
  if (!GenState().CurrentGrammar) {
    NoGrammarBox();
    return;
  }
  // Only a window bearing the current grammar's name answers, so one left open for another grammar
  // does not prevent a new one.
  if (auto* Open =
          dynamic_cast<TDebugWindow*>(Message(TProgram::DeskTop, evBroadcast, Find, nullptr))) {
    MessageBox("\x03" + Shown(Open->GrammarName) + std::string(Kind) + "\r\x03" + "already opened",
               mfError | mfOKButton);
    return;
  }
  TProgram::Application->InsertWindow(Make());
}

void RefreshDebugViews() {
  if (auto* Punct = dynamic_cast<TPunctWindow*>(
          Message(TProgram::DeskTop, evBroadcast, cmFindPunctWindow, nullptr)))
    Punct->Refresh();
  if (auto* KeyWords = dynamic_cast<TKeyWordWindow*>(
          Message(TProgram::DeskTop, evBroadcast, cmFindKeyWordWindow, nullptr)))
    KeyWords->Refresh();
  if (auto* Tree = dynamic_cast<TSyntaxTreeWindow*>(
          Message(TProgram::DeskTop, evBroadcast, cmFindTreeWindow, nullptr))) {
    GenState().RuleList = RootNodeOver(GenState().RuleList);
    // The window was found by name and may come from another grammar window of that name. Taking
    // the current serial makes CloseDebugWindowsOf close it with the grammar it now shows.
    Tree->GrammarSerial = GrammarSerialOf(GenState().CurrentGrammar);
    Tree->Outline->Update();
    Tree->DrawView();
  }
  RefreshFirstFollowWindows();
}

} // namespace bramol
