#pragma once
// The Search menu: the editor's find and replace, Go to line, Find rule, and the rule names of
// a grammar text (Go to definition, Find uses), found by the grammar scanner, so that names in
// comments and quotes are never taken.

#include <cstdint>
#include <string>
#include <vector>

#include "model/GrammarDocument.h"
#include "platform/editor/EditWindow.h"

namespace bramol {

class TGrammarApp;

// A name of a rule in a grammar text: where it begins, and whether it heads the rule's
// definition (else it is a use on a right side).
struct TRuleName {
  std::string Name;
  TSourcePos Pos = 0;
  bool Definition = false;
  bool operator==(const TRuleName&) const = default;
};

// The rule names of a text in text order: the name that heads each definition and every
// identifier of the right sides, read as the grammar reader reads them (the punctuation
// definitions, strings and comments give none). Reading ends at the first error, the names read
// before it staying; PastErrors goes on instead with the definition after the next full stop
// (Go to definition and Find uses, in a text being written).
std::vector<TRuleName> ScanRuleNames(const TGrammarDocument& Text, bool PastErrors = false);

// The rule definitions among Names, in text order.
std::vector<TRuleName> RuleDefinitions(const std::vector<TRuleName>& Names);

// The name at an offset of the text (on it, or just after its last character), or null.
const TRuleName* NameAt(const std::vector<TRuleName>& Names, std::uint32_t Offset);

// The text of an edit window's editor, read as a grammar.
class TEditorText : public TGrammarDocument {
public:
  explicit TEditorText(const platform::TFileEditor& editor) : Editor(editor) {}
  std::uint32_t BufLen() const override { return Editor.BufLen(); }
  char BufChar(std::uint32_t P) const override { return Editor.BufChar(P); }
  std::string DocumentTitle() const override { return Editor.FileName; }

private:
  const platform::TFileEditor& Editor;
};

// The line number typed into Go to line: a number from 1 up (blanks around it allowed); 0
// when the text is none. A number too large for the counter gives the largest.
std::uint32_t ParseLineNumber(const std::string& Text);

// The edit window in front (a grammar window or the clipboard), or null.
platform::TEditWindow* ActiveEditWindow();

// The commands of the Search menu enabled when an edit window is in front, and disabled when
// none is.
void UpdateSearchCommands();

// Go to line, Find rule, Go to definition and Find uses on the edit window in front; false for
// any other command.
bool SearchCommand(TGrammarApp& App, std::uint16_t Command);

// The cursor of an edit window to an offset of its text, in view (centred when it moves far).
void ShowOffset(platform::TEditWindow& Window, std::uint32_t Offset);

// The steps of the commands, without their dialogs.
// Go to line Line (from 1); a line past the end goes to the last one.
void GoToLine(platform::TEditWindow& Window, std::uint32_t Line);
// The definition of the name under the cursor; false (and nothing moves) when it is no rule.
bool GoToDefinition(platform::TEditWindow& Window);
// The Messages window lists every use of the rule under the cursor; false (and nothing is
// listed) when the cursor is on no rule name.
bool FindUses(TGrammarApp& App, platform::TEditWindow& Window);

} // namespace bramol
