// The Search menu's own commands: Go to line, Find rule, Go to definition and Find uses.

#include "workbench/SearchCommands.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <utility>

#include "model/GenerationState.h"
#include "platform/views/App.h"
#include "platform/views/Buttons.h"
#include "platform/views/Dialogs.h"
#include "platform/views/InputLines.h"
#include "platform/views/MessageBoxes.h"
#include "reader/CharSets.h"
#include "reader/GrammarReader.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/HelpContexts.h"
#include "workbench/MessagesWindow.h"

namespace bramol {

using namespace platform;

namespace {

bool IsMeta(const TGrammarReader& R, std::string_view Text) {
  return R.IsMeta && R.Text == Text;
}

} // namespace

std::vector<TRuleName> ScanRuleNames(const TGrammarDocument& Text, bool PastErrors) {
  // The scanner reports its errors into the generation state: the session's stays as it was.
  const TGenerationStateKept kept;
  std::vector<TRuleName> names;
  TGrammarReader R;
  R.Document = &Text;
  R.Length = Text.BufLen();
  // The next symbol; false at an error (which is cleared) and at the end of the text (Ended).
  bool ended = false;
  auto next = [&] {
    const std::uint32_t from = R.Pos;
    NextSymbol(R);
    if (GenState().GenError != 0) {
      GenState().GenError = 0;
      ended = R.Pos == from; // nothing more can be read
      return false;
    }
    ended = R.NoNewSymbol;
    return !ended;
  };
  // One definition from its first symbol; false when it ends the reading (an error, a
  // definition cut short, the end of the text).
  auto definition = [&] {
    if (PunctChars.Contains(R.Text.First()) && !R.Text.empty()) {
      // A punctuation definition: the punctuation, "=", its name, the full stop.
      if (!next() || !IsMeta(R, "=") || !next() || !next()) return false;
      return next();
    }
    // A rule: its name, "=", the right side up to its full stop.
    names.push_back({R.Text.str(), R.SymbolPos, true});
    if (!next() || !IsMeta(R, "=")) return false;
    bool more = false;
    while ((more = next()) && !IsMeta(R, "%"))
      if (!R.IsMeta && Text.BufChar(R.SymbolPos) != '\'')
        names.push_back({R.Text.str(), R.SymbolPos, false});
    return more && next();
  };
  bool more = next();
  while (more || (PastErrors && !ended)) {
    if (more) {
      more = definition();
      continue;
    }
    // Past an error: on with the definition after the next full stop (the one that stopped the
    // reading, if it was one).
    if (!IsMeta(R, "%"))
      while ((more = next()) && !IsMeta(R, "%")) {
      }
    if (more || IsMeta(R, "%")) more = next();
  }
  return names;
}

std::vector<TRuleName> RuleDefinitions(const std::vector<TRuleName>& Names) {
  std::vector<TRuleName> rules;
  std::copy_if(Names.begin(), Names.end(), std::back_inserter(rules),
               [](const TRuleName& n) { return n.Definition; });
  return rules;
}

const TRuleName* NameAt(const std::vector<TRuleName>& Names, std::uint32_t Offset) {
  for (const TRuleName& n : Names)
    if (n.Pos <= Offset && Offset <= n.Pos + n.Name.size()) return &n;
  return nullptr;
}

std::uint32_t ParseLineNumber(const std::string& Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && Text[b] == ' ') ++b;
  while (e > b && Text[e - 1] == ' ') --e;
  if (b == e) return 0;
  std::uint64_t n = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(Text[i]))) return 0;
    n = std::min<std::uint64_t>(n * 10 + static_cast<unsigned>(Text[i] - '0'),
                                std::numeric_limits<std::uint32_t>::max());
  }
  return static_cast<std::uint32_t>(n);
}

TEditWindow* ActiveEditWindow() {
  TDeskTop* desk = TProgram::DeskTop;
  if (!desk || !desk->Current || !desk->Current->GetState(sfVisible)) return nullptr;
  return dynamic_cast<TEditWindow*>(desk->Current);
}

void UpdateSearchCommands() {
  TView::SetCmdState(SearchCommands(), ActiveEditWindow() != nullptr);
}

void ShowOffset(TEditWindow& Window, std::uint32_t Offset) {
  Window.Editor->SetCurPtr(std::min(Offset, Window.Editor->BufLen()), false);
  Window.Editor->TrackCursor(true);
}

void GoToLine(TEditWindow& Window, std::uint32_t Line) {
  const int line = static_cast<int>(std::min<std::uint32_t>(
      Line > 0 ? Line - 1 : 0, static_cast<std::uint32_t>(std::numeric_limits<int>::max())));
  ShowOffset(Window, Window.Editor->LinePtr(line));
}

bool GoToDefinition(TEditWindow& Window) {
  const std::vector<TRuleName> names = ScanRuleNames(TEditorText(*Window.Editor), true);
  const TRuleName* here = NameAt(names, Window.Editor->CurPtr);
  if (!here) return false;
  for (const TRuleName& n : names)
    if (n.Definition && n.Name == here->Name) {
      ShowOffset(Window, n.Pos);
      return true;
    }
  return false;
}

bool FindUses(TGrammarApp& App, TEditWindow& Window) {
  const TEditorText text(*Window.Editor);
  const std::vector<TRuleName> names = ScanRuleNames(text, true);
  const TRuleName* here = NameAt(names, Window.Editor->CurPtr);
  if (!here) return false;
  const std::string rule = here->Name;
  std::vector<TMessageLine> lines;
  for (const TRuleName& n : names) {
    if (n.Definition || n.Name != rule) continue;
    const TLineColumn at = LineColumnOf(text, n.Pos);
    lines.push_back(
        {text.DocumentTitle(), at.Line, at.Column, "use of " + rule, TMessageKind::Note});
  }
  if (lines.empty())
    lines.push_back({text.DocumentTitle(), 0, 0, rule + " is not used", TMessageKind::Note});
  ShowMessages(App, std::move(lines));
  return true;
}

namespace {

// Go to line: the line number; the dialog does not end on OK while its text is no number.
class TGoToLineDialog : public TDialog {
public:
  TGoToLineDialog() : TDialog(TRect(0, 0, 36, 8), "Go to Line") {
    Options |= ofCentered;
    HelpCtx = hcGoToLine;
    auto input = std::make_unique<TInputLine>(TRect(16, 2, 30, 3), 10);
    Insert(std::make_unique<TLabel>(TRect(2, 2, 15, 3), "~L~ine number", input.get()));
    Input = Insert(std::move(input));
    Insert(std::make_unique<TButton>(TRect(5, 5, 15, 7), "~O~K", cmOK, bfDefault));
    Insert(std::make_unique<TButton>(TRect(19, 5, 29, 7), "Cancel", cmCancel, bfNormal));
    Input->Select();
  }
  bool Valid(std::uint16_t Command) override {
    if (Command == cmOK && ParseLineNumber(Input->Data) == 0) {
      MessageBox("\x03Not a line number", mfError | mfOKButton);
      Input->Select();
      return false;
    }
    return TDialog::Valid(Command);
  }
  TInputLine* Input = nullptr;
};

// Find rule: the rules of the text in a list; Enter or a double click chooses one.
class TFindRuleDialog : public TDialog {
public:
  explicit TFindRuleDialog(TCollection& Rules) : TDialog(TRect(0, 0, 40, 16), "Find Rule") {
    Options |= ofCentered;
    HelpCtx = hcFindRule;
    auto bar = std::make_unique<TScrollBar>(TRect(36, 2, 37, 12));
    auto list = std::make_unique<TListBox>(TRect(3, 2, 36, 12), 1, bar.get());
    Insert(std::make_unique<TLabel>(TRect(2, 1, 20, 2), "~R~ules", list.get()));
    Insert(std::move(bar));
    List = Insert(std::move(list));
    List->NewList(&Rules);
    Insert(std::make_unique<TButton>(TRect(7, 13, 17, 15), "~O~K", cmOK, bfDefault));
    Insert(std::make_unique<TButton>(TRect(22, 13, 32, 15), "Cancel", cmCancel, bfNormal));
    List->Select();
  }
  void HandleEvent(TEvent& Event) override {
    TDialog::HandleEvent(Event);
    if (Event.What == evBroadcast && Event.Message.Command == cmListItemSelected) {
      EndModal(cmOK);
      ClearEvent(Event);
    }
  }
  TListBox* List = nullptr;
};

void GoToLineCommand(TGrammarApp& App, TEditWindow& Window) {
  char text[11] = {}; // the input line's data: at most 10 characters and their end
  if (App.ExecuteDialog(std::make_unique<TGoToLineDialog>(), text) != cmOK) return;
  GoToLine(Window, ParseLineNumber(text));
}

void FindRuleCommand(TGrammarApp& App, TEditWindow& Window) {
  const std::vector<TRuleName> rules = RuleDefinitions(ScanRuleNames(TEditorText(*Window.Editor)));
  if (rules.empty()) {
    MessageBox("\x03No rule in this text", mfInformation | mfOKButton);
    return;
  }
  TCollection items(static_cast<int>(rules.size()), 10);
  for (const TRuleName& r : rules) items.Insert(std::make_unique<TStringItem>(r.Name));
  struct {
    TCollection* List;
    int Focused;
  } data{&items, 0};
  const std::uint16_t result = App.ExecuteDialog(std::make_unique<TFindRuleDialog>(items), &data);
  if (result == cmOK && data.Focused >= 0 && data.Focused < static_cast<int>(rules.size()))
    ShowOffset(Window, rules[static_cast<std::size_t>(data.Focused)].Pos);
}

} // namespace

bool SearchCommand(TGrammarApp& App, std::uint16_t Command) {
  if (Command != cmGoToLine && Command != cmFindRule && Command != cmGoToDefinition &&
      Command != cmFindUses)
    return false;
  TEditWindow* window = ActiveEditWindow();
  if (!window) return true;
  switch (Command) {
  case cmGoToLine:
    GoToLineCommand(App, *window);
    break;
  case cmFindRule:
    FindRuleCommand(App, *window);
    break;
  case cmGoToDefinition:
    GoToDefinition(*window);
    break;
  default:
    FindUses(App, *window);
    break;
  }
  return true;
}

} // namespace bramol
