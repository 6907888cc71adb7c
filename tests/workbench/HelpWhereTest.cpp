// F1 where the user is: in the Open, Change dir and Generate Options dialogs and in the
// Messages, Syntax Tree, Key Words and Ponctuation windows, F1 opens their own topic.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Fixture.h"
#include "workbench/MessagesWindow.h"

namespace bramol::test {
namespace {

using namespace platform;
using HelpWhereTest = WorkbenchTest;

TEST_F(HelpWhereTest, F1InADialogOpensItsTopic) {
  struct TCase {
    std::vector<TKeyCode> Keys; // open the dialog
    const char* Topic;          // the help window's title
  };
  const std::vector<TCase> cases = {
      {{kbF3}, "Help - File Open"},
      {{kbAltF, kbUp, kbUp, kbUp, kbEnter}, "Help - File Change dir"},
      {{kbAltG, kbDown, kbEnter}, "Help - Generate Options"},
  };
  WithHelpFile();
  for (const TCase& c : cases) {
    App();
    for (TKeyCode k : c.Keys) be->PushKey(k);
    be->PushKey(kbF1);
    be->Then([&] { EXPECT_TRUE(Shows(c.Topic)) << c.Topic << "\n" << be->RowText(3); });
    be->PushKey(kbEsc); // the help window
    be->PushKey(kbEsc); // the dialog
    Run();
  }
}

TEST_F(HelpWhereTest, F1InADebugOrTheMessagesWindowOpensItsTopic) {
  struct TCase {
    std::function<void(TGrammarApp&)> Open;
    const char* Topic;
  };
  const std::vector<TCase> cases = {
      {[](TGrammarApp& a) { a.OpenSyntaxTreeView(); }, "Help - Debug Syntax Tree"},
      {[](TGrammarApp& a) { a.OpenKeyWordView(); }, "Help - Debug Key Words"},
      {[](TGrammarApp& a) { a.OpenPunctuationView(); }, "Help - Debug Ponctuation"},
      {[](TGrammarApp& a) { a.OpenSyntaxDiagram(); }, "Help - Debug Syntax Diagram"},
      {[](TGrammarApp&) { FindMessagesWindow()->Select(); }, "Help - The Messages window"},
  };
  WithHelpFile();
  for (const TCase& c : cases) {
    App();
    OpenFile("W.GRM", "'+' = Plus.\ns = BEGIN b '+'.\nb = B.\nunused = C.\n");
    Generate();
    ASSERT_NE(FindMessagesWindow(), nullptr);
    c.Open(*app);
    be->PushKey(kbF1);
    be->Then([&] { EXPECT_TRUE(Shows(c.Topic)) << c.Topic << "\n" << be->RowText(3); });
    be->PushKey(kbEsc);
    Run();
  }
}

} // namespace
} // namespace bramol::test
