// The option commands: the About box, Generate Options with OK and Cancel, the video toggle, the
// two desktop notices, and Make doing nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "workbench/Commands.h"
#include "workbench/HelpContexts.h"
#include "workbench/OptionsDialog.h"

namespace bramol::test {
namespace {

using namespace platform;
using OptionsTest = WorkbenchTest;

// Drives the option commands with a script: keys and Then callbacks are queued on be, and Run
// plays them in order, so a callback sees the screen as the keys before it left it. What must
// outlast a dialog, such as GenState, the settings and the directory, is checked after Run. Tests
// that loop over cases or need a second start call TearDown and SetUp themselves, so nothing
// carries over from the application before.
TEST_F(OptionsTest, AboutShowsTheNameAndVersionCentredInItsBox) {
  App();
  be->PushKey(kbAltSpace); // the system menu
  be->PushKey(kbEnter);
  be->Then([&] {
    TView* box = TView::TheTopView;
    ASSERT_NE(dynamic_cast<TDialog*>(box), nullptr);
    EXPECT_EQ(box->Size, (TPoint{30, 12}));
    EXPECT_EQ(box->Origin, (TPoint{25, 5}));
    EXPECT_TRUE(Shows("Information"));
    EXPECT_TRUE(Shows("BRAMOL"));
    EXPECT_TRUE(Shows("Compiler's Compiler"));
    // Taking the text from the last "Version " to its end keeps the test valid when the version
    // number changes. Without that word, rfind gives npos and substr throws.
    EXPECT_TRUE(Shows(AboutText().substr(AboutText().rfind("Version "))));
    // Centred: as many blanks before as after, within one.
    const std::string row = be->Text(box->Origin.x + 1, Where("Compiler's").y, 28);
    // The row is the 28 columns inside the frame of the 30 wide box. A text of 19 characters
    // starting at column 4 ends at 22, so left is 4 and right is 28 - 22 - 1 = 5, which passes.
    const auto left = row.find_first_not_of(' '), right = 28 - row.find_last_not_of(' ') - 1;
    // Both counts are unsigned, so the smaller is taken from the larger; a negative difference
    // would wrap to a huge number.
    EXPECT_LE(left > right ? left - right : right - left, 1u) << row;
  });
  be->PushKey(kbEnter);
  Run();
}

TEST_F(OptionsTest, TheOptionsDialogHasItsViewsInOrder) {
  TGenerateOptionsDialog d;
  EXPECT_EQ(d.GetTitle(255), "Generate Options");
  EXPECT_EQ(d.Size, (TPoint{36, 12}));
  // The mask holds a bit for each direction, so comparing with the whole mask demands both, where
  // a plain truth test would accept one.
  EXPECT_EQ(d.Options & ofCentered, ofCentered);
  EXPECT_EQ(d.HelpCtx, hcGenerateOptions); // F1 in it opens its topic
  ASSERT_NE(d.OutputButtons, nullptr);
  // "as Unit" is padded with three blanks to the ten characters of "as Program".
  EXPECT_EQ(d.OutputButtons->Strings, (std::vector<std::string>{"as Program", "as Unit   "}));
  EXPECT_EQ(d.OutputButtons->GetBounds(), TRect(2, 4, 28, 6));
  std::vector<std::string> views;
  // Counting down from the last index gives the label first and Cancel last, the order of the
  // expected list. A view that matches none of the casts, such as a frame, is passed over.
  for (int i = d.Count() - 1; i >= 0; --i) {
    TView* v = d.At(i);
    if (auto* l = dynamic_cast<TLabel*>(v)) {
      views.push_back("label " + l->Text);
      EXPECT_EQ(l->Link, d.OutputButtons);
      EXPECT_EQ(l->GetBounds(), TRect(2, 2, 28, 3));
    } else if (auto* b = dynamic_cast<TButton*>(v)) {
      views.push_back("button " + b->Title);
    } else if (dynamic_cast<TRadioButtons*>(v)) {
      views.push_back("radio");
    } else if (auto* c = dynamic_cast<TCheckBoxes*>(v)) {
      views.push_back("check " + c->Strings.at(0));
      EXPECT_EQ(c, d.CompleteBox);
      EXPECT_EQ(c->GetBounds(), TRect(2, 7, 34, 8)); // below the radio buttons
      EXPECT_EQ(c->HelpCtx, hcCompleteOption);
    }
  }
  EXPECT_EQ(views, (std::vector<std::string>{"label ~G~enerate Output ...", "radio",
                                             "check ~C~omplete scanner and main", "button ~O~K",
                                             "button Cancel"}));
}

TEST_F(OptionsTest, OKKeepsTheChoiceAndCancelOrEscLeavesIt) {
  struct TCase {
    const char* What;
    TKeyCode End;
    std::uint8_t Style; // afterwards
  };
  const std::vector<TCase> cases = {
      {"OK", kbEnter, OutputUnit},
      {"Esc", kbEsc, OutputProgram},
      {"Cancel", kbNoKey, OutputProgram}, // a click on the button
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    App();
    be->PushKey(kbAltG);
    be->PushText("o");
    be->Then([&] {
      EXPECT_TRUE(Shows("Generate Options"));
      EXPECT_TRUE(Shows("(\x07) as Program") || Shows("(*) as Program") || Shows("as Program"));
    });
    be->PushKey(kbDown); // as Unit
    // The click is queued as a callback because the button can be found only while the dialog is
    // open.
    if (c.End == kbNoKey)
      be->Then([&] { ClickOn(*TProgram::DeskTop, "Cancel"); });
    else
      be->PushKey(c.End);
    be->Then([&] { EXPECT_FALSE(Shows("Generate Options")); });
    Run();
    EXPECT_EQ(GenState().OutputStyle, c.Style);
    // The OK case leaves OutputUnit, while the cases after it expect OutputProgram, so each needs
    // a fresh start.
    TearDown();
    SetUp();
  }
}

// The check box is off at first; OK keeps it with the style, in the settings file too, and the
// next start opens the dialog on it; Generate then writes the complete form. Esc leaves it.
TEST_F(OptionsTest, TheCompleteFormIsKeptWithTheStyle) {
  App();
  be->PushKey(kbAltG);
  be->PushText("o");
  be->Then([&] { EXPECT_TRUE(Shows("[ ] Complete scanner and main")); });
  be->PushKey(kbAltC);
  be->Then([&] { EXPECT_TRUE(Shows("[X] Complete scanner and main")); });
  be->PushKey(kbEnter);
  Run();
  EXPECT_TRUE(app->Settings().CompleteParser);
  // Read into memory now, because the fixture is torn down and the text has to be put back for the
  // second start.
  const std::string file = ReadFile(Private / "config/bramol/settings");
  // The line breaks on both sides make this match a whole line, not the tail of a longer key or
  // value.
  EXPECT_NE(file.find("\ncomplete = yes\n"), std::string::npos) << file;

  TearDown();
  SetUp();
  // The settings must be in place before App, which is expected to have read them by the time it
  // returns.
  std::filesystem::create_directories(Private / "config/bramol");
  { std::ofstream(Private / "config/bramol/settings") << file; }
  App();
  EXPECT_TRUE(app->Settings().CompleteParser);
  OpenFile("CALC.GRM", ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/examples/CALC.GRM"));
  // Queued ahead of the direct call below, so that the key is already waiting when GenerateCommand
  // wants an answer.
  be->PushKey(kbEnter);
  app->GenerateCommand();
  EXPECT_NE(ReadFile(Dir / "CALC.PAS").find("var SymbolType : TSymbol;"), std::string::npos);
  be->PushKey(kbAltG);
  be->PushText("o");
  be->Then([&] {
    auto* d = dynamic_cast<TGenerateOptionsDialog*>(TView::TheTopView);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CompleteBox->Value, 1);
  });
  // This clears the box in the dialog only; Esc then drops the change, so the setting stays true.
  be->PushKey(kbAltC);
  be->PushKey(kbEsc);
  Run();
  EXPECT_TRUE(app->Settings().CompleteParser);
}

TEST_F(OptionsTest, TheDialogOpensOnTheCurrentStyle) {
  App();
  GenState().OutputStyle = OutputUnit;
  be->PushKey(kbAltG);
  be->PushText("o");
  be->Then([&] {
    auto* d = dynamic_cast<TGenerateOptionsDialog*>(TView::TheTopView);
    ASSERT_NE(d, nullptr);
    // The value of radio buttons is the index of the chosen one from zero, so 1 is "as Unit".
    EXPECT_EQ(d->OutputButtons->Value, 1);
  });
  be->PushKey(kbEnter);
  Run();
  EXPECT_EQ(GenState().OutputStyle, OutputUnit);
}

TEST_F(OptionsTest, VideoTogglesBetweenFiftyRowsAndTheStartingRows) {
  struct TCase {
    int StartRows;
    int First, Second; // rows asked for by the first and the second toggle
  };
  // Starts below 43 rows go to 50 first, the others to 25, and the second toggle returns to the
  // start. From 43, for example, the requests are 25 and then 43, and Font8x8 goes from true to
  // false and back.
  for (const TCase& c :
       std::vector<TCase>{{25, 50, 25}, {30, 50, 30}, {43, 25, 43}, {50, 25, 50}}) {
    SCOPED_TRACE(c.StartRows);
    std::filesystem::remove_all(Private / "config"); // the toggle is kept: each starts afresh
    App(80, c.StartRows);
    EXPECT_EQ(app->Font8x8(), c.StartRows >= 43);
    be->PushKey(kbAltO);
    be->PushText("v");
    be->Then([&] {
      EXPECT_EQ(be->LastRequestedRows(), c.First);
      EXPECT_EQ(TProgram::Application->Size.y, c.First);
      EXPECT_EQ(app->Font8x8(), c.StartRows < 43);
    });
    be->PushKey(kbAltO);
    be->PushText("v");
    be->Then([&] {
      EXPECT_EQ(be->LastRequestedRows(), c.Second);
      EXPECT_EQ(TProgram::Application->Size.y, c.StartRows);
      EXPECT_EQ(app->Font8x8(), c.StartRows >= 43);
    });
    Run();
    TearDown();
    SetUp();
  }
}

TEST_F(OptionsTest, TheStartingRowsAreAskedBackAtTheEndAfterAToggle) {
  App(80, 25);
  be->PushKey(kbAltO);
  be->PushText("v");
  be->Then([&] {
    EXPECT_EQ(be->LastRequestedRows(), 50);
    EXPECT_EQ(TProgram::Application->Size.y, 50);
    // The status line keeps to the last row: 50 rows count from 0 to 49.
    EXPECT_EQ(TProgram::StatusLine->Origin.y, 49);
  });
  Run();
  // Destroying the application is what asks for the old rows, so the check has to follow it; be
  // outlives app.
  app.reset();
  EXPECT_EQ(be->LastRequestedRows(), 25);
  TTermEvent resized; // what the terminal answers
  EXPECT_TRUE(be->GetEvent(resized, 0));
  EXPECT_EQ(resized.What, TTermEvent::Kind::Resize);
}

TEST_F(OptionsTest, ATerminalResizedByItsUserIsLeftAsItIsAtTheEnd) {
  App(80, 25);
  be->PushResize(100, 40);
  be->Then([&] { EXPECT_EQ(TProgram::Application->Size, (TPoint{100, 40})); });
  Run();
  app.reset();
  // Zero means no rows were ever requested: a resize that comes from the terminal is followed but
  // not undone.
  EXPECT_EQ(be->LastRequestedRows(), 0);
  EXPECT_EQ(be->PendingEvents(), 0u);
}

TEST_F(OptionsTest, TheDesktopCommandsOnlySayTheyAreNotImplemented) {
  App();
  for (const char* item : {"s", "l"}) {
    be->PushKey(kbAltO);
    be->PushText(item);
    // item is captured by value because the callback runs in Run, after the loop variable is gone.
    be->Then([&, item] {
      EXPECT_TRUE(Shows("Information"));
      EXPECT_TRUE(
          Shows(std::string(item) == "s" ? "Save Desktop feature" : "Load Desktop feature"));
      EXPECT_TRUE(Shows("not implemented"));
      EXPECT_FALSE(Shows("not implemented yet"));
    });
    be->PushKey(kbEnter);
  }
  Run();
  EXPECT_FALSE(std::filesystem::exists(Dir / "TVDESK.DSK"));
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path));
}

TEST_F(OptionsTest, MakeWithoutACompilerLeavesEverythingAsItWas) {
  App();
  TGrammarWindow* w = OpenFile("CALC.GRM", CalcGrammar);
  GenState().OutputStyle = OutputUnit;
  GenState().CurrentGrammar = w;
  // Enabled first, so that the comparison of command sets would show it if Make switched one of
  // them off.
  TView::EnableCommands(ResultCommands());
  TCommandSet before;
  TView::GetCommands(before);
  const int windows = Windows();
  // With PATH at a directory that holds no compiler and BRAMOL_PC unset, none can be found. Both
  // objects must live until Run has finished.
  TEnvVar NoPath("PATH", Dir / "nothing"), NoPc("BRAMOL_PC", std::nullopt);
  be->PushKey(kbAltG);
  be->PushText("m");
  be->Then([&] { EXPECT_TRUE(Shows("Make needs the Free Pascal")); });
  be->PushKey(kbEnter);
  be->Then([&] {
    // No box may be left on top: the top view is either null or the application itself.
    EXPECT_THAT(TView::TheTopView, testing::AnyOf(testing::IsNull(), testing::Eq(app.get())));
    EXPECT_EQ(Windows(), windows);
    EXPECT_EQ(Front(), w);
    TCommandSet after;
    TView::GetCommands(after);
    EXPECT_EQ(after, before);
  });
  Run();
  EXPECT_EQ(GenState().OutputStyle, OutputUnit);
  EXPECT_EQ(GenState().CurrentGrammar, w);
  EXPECT_FALSE(w->Editor->Modified);
  // The one entry is the CALC.GRM opened above, so Make has left no output behind.
  EXPECT_EQ(
      std::vector<std::filesystem::path>(std::filesystem::directory_iterator(Dir.Path), {}).size(),
      1u);
}

} // namespace
} // namespace bramol::test
