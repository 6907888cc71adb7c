// The application: its menus, status keys and hints, the commands it starts with, the help
// hook of F1, the mouse filter and Quit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/help/HelpWindow.h"
#include "workbench/Commands.h"
#include "workbench/HelpContexts.h"
#include "workbench/StatusLine.h"

namespace bramol::test {
namespace {

using namespace platform;
using AppTest = WorkbenchTest;

// One row of a menu: submenu, item text, key text, key code, command, help context (a separator
// is "-").
struct TMenuRow {
  std::string Sub, Item, Param;
  TKeyCode Key;
  int Command, HelpCtx;
  // The defaulted comparison covers all six fields, and EXPECT_EQ on two row vectors needs it.
  bool operator==(const TMenuRow&) const = default;
};
// googletest prints a row through this operator when the tables differ. Only the key is in hex.
// std::dec must follow it because std::hex sticks to the stream, so a context written 0xFF01 in
// the table is printed as 65281.
std::ostream& operator<<(std::ostream& os, const TMenuRow& r) {
  return os << r.Sub << " | " << r.Item << " | " << r.Param << " | " << std::hex << r.Key << " | "
            << std::dec << r.Command << " | " << r.HelpCtx;
}

// Flattens the bar into one list: a title row for each submenu, then its entries in link order.
// The walk goes one level down and dereferences SubMenu unchecked, so each entry of the bar has to
// be a submenu. The raw pointers only look, and the menu keeps ownership of its items.
std::vector<TMenuRow> MenuRows(const TMenu& bar) {
  std::vector<TMenuRow> rows;
  for (const TMenuItem* sub = bar.Items.get(); sub; sub = sub->Next.get()) {
    // A title row has empty item and key texts and command 0, so its help context is the one
    // number it checks.
    rows.push_back({sub->Name, "", "", kbNoKey, 0, sub->HelpCtx});
    for (const TMenuItem* i = sub->SubMenu->Items.get(); i; i = i->Next.get())
      rows.push_back(
          i->IsLine() ? TMenuRow{sub->Name, "-", "", kbNoKey, 0, 0}
                      : TMenuRow{sub->Name, i->Name, i->Param, i->KeyCode, i->Command, i->HelpCtx});
  }
  return rows;
}

// Compares the whole menu as data, so an entry that is added, dropped, moved or renamed fails here
// until the table is changed with it.
TEST_F(AppTest, TheMenuBarHoldsEverySubmenuAndItemInOrder) {
  App();
  // The tildes mark the highlighted letter and are part of the stored name, so the table has to
  // carry them as well.
  const std::string sys = "~\xF0~", f = "~F~ile", e = "~E~dit", s = "~S~earch", g = "~G~enerate",
                    d = "~D~ebug", o = "~O~ptions", w = "~W~indow";
  // Commands and contexts are written as plain numbers, so renumbering a constant shows up as a
  // difference. Key text and key code are separate values and need not go together: Undo has code
  // 0x0800 and no text, while Find shows "Ctrl+Q F" with kbNoKey.
  const std::vector<TMenuRow> expected = {
      {sys, "", "", kbNoKey, 0, 7},
      {sys, "~A~bout", "", kbNoKey, 100, 7},
      {f, "", "", kbNoKey, 0, 8},
      {f, "~N~ew", "", kbNoKey, 30, 0xFF01},
      {f, "~O~pen...", "F3", 0x3D00, 31, 0xFF02},
      {f, "~S~ave", "F2", 0x3C00, 32, 0xFF03},
      {f, "S~a~ve as...", "", kbNoKey, 33, 0xFF04},
      {f, "Save a~l~l", "", kbNoKey, 34, 0xFF05},
      {f, "-", "", kbNoKey, 0, 0},
      {f, "~C~hange dir...", "", kbNoKey, 35, 0xFF06},
      {f, "~D~OS shell", "", kbNoKey, 36, 0xFF07},
      {f, "E~x~it", "Alt+X", 0x2D00, 1, 0xFF08},
      {e, "", "", kbNoKey, 0, 9},
      {e, "~U~ndo", "", 0x0800, 23, 0xFF10},
      {e, "-", "", kbNoKey, 0, 0},
      {e, "Cu~t~", "Shift+Del", 0x0700, 20, 0xFF11},
      {e, "~C~opy", "Ctrl+Ins", 0x0400, 21, 0xFF12},
      {e, "~P~aste", "Shift+Ins", 0x0500, 22, 0xFF13},
      {e, "C~l~ear", "Ctrl+Del", 0x0600, 24, 0xFF14},
      {e, "-", "", kbNoKey, 0, 0},
      {e, "~S~how Clipboard", "", kbNoKey, 104, 2021},
      {s, "", "", kbNoKey, 0, 2070},
      {s, "~F~ind...", "Ctrl+Q F", kbNoKey, 82, 2071},
      {s, "~R~eplace...", "Ctrl+Q A", kbNoKey, 83, 2072},
      {s, "~S~earch again", "Ctrl+L", kbNoKey, 84, 2073},
      {s, "-", "", kbNoKey, 0, 0},
      {s, "~G~o to line...", "Ctrl+J", 0x240A, 131, 2074},
      {s, "Fi~n~d rule...", "", kbNoKey, 130, 2075},
      {s, "-", "", kbNoKey, 0, 0},
      {s, "Go to ~d~efinition", "F12", 0x8600, 132, 2076},
      {s, "Find ~u~ses", "Shift+F12", 0x8800, 133, 2077},
      {g, "", "", kbNoKey, 0, 10},
      {g, "~G~enerate", "F9", 0x4300, 101, 10},
      {g, "~O~ptions", "", kbNoKey, 108, 2031},
      {g, "-", "", kbNoKey, 0, 0},
      {g, "~M~ake", "", kbNoKey, 110, 2032},
      {g, "~R~un", "Ctrl+F9", 0x6600, 143, 2111},
      {d, "", "", kbNoKey, 0, 11},
      {d, "~S~yntax Tree", "", kbNoKey, 102, 2041},
      {d, "~K~ey Words", "", kbNoKey, 109, 2042},
      {d, "~P~onctuation", "", kbNoKey, 103, 2043},
      {d, "Syntax ~D~iagram", "", kbNoKey, 140, 2080},
      {d, "~T~ry sentence", "", kbNoKey, 141, 2090},
      {d, "~F~irst & Follow", "", kbNoKey, 142, 2100},
      {o, "", "", kbNoKey, 0, 1050},
      {o, "~V~ideo", "", kbNoKey, 105, 2051},
      {o, "~S~ave desktop", "", kbNoKey, 106, 2052},
      {o, "~L~oad desktop", "", kbNoKey, 107, 2053},
      {w, "", "", kbNoKey, 0, 1060},
      {w, "~T~ile", "", kbNoKey, 25, 0xFF20},
      {w, "C~a~scade", "", kbNoKey, 26, 0xFF21},
      {w, "Cl~o~se all", "", kbNoKey, 37, 0xFF22},
      {w, "-", "", kbNoKey, 0, 0},
      {w, "~S~ize/Move", "Ctrl+F5", 0x6200, 6, 0xFF23},
      {w, "~Z~oom", "F5", 0x3F00, 5, 0xFF24},
      {w, "~N~ext", "F6", 0x4000, 7, 0xFF25},
      {w, "~P~revious", "Shift+F6", 0x5900, 8, 0xFF26},
      {w, "~C~lose", "Alt+F3", 0x6A00, 4, 0xFF27},
      {w, "-", "", kbNoKey, 0, 0},
      {w, "~M~essages", "", kbNoKey, 111, 2061},
  };
  EXPECT_EQ(MenuRows(*TProgram::MenuBar->Menu), expected);
  // The right and bottom edges of a TRect lie outside it, so (0, 0, 80, 1) is row 0 alone and (0,
  // 24, 80, 25) is row 24, the last of a 25-line screen.
  EXPECT_EQ(TProgram::MenuBar->GetBounds(), TRect(0, 0, 80, 1));
  EXPECT_EQ(TProgram::StatusLine->GetBounds(), TRect(0, 24, 80, 25));
}

// One key of a status line definition.
struct TKey {
  std::string Text;
  TKeyCode Key;
  int Command;
  // Comparing the nested tuples and vectors of definitions comes down to this operator for each
  // key.
  bool operator==(const TKey&) const = default;
};
// googletest finds this function by its name and the namespace of TKey. It puts the stream back to
// decimal after the key code, so that the command reads as in the table.
void PrintTo(const TKey& k, std::ostream* os) {
  *os << "{" << k.Text << ", " << std::hex << k.Key << std::dec << ", " << k.Command << "}";
}

// Copies the linked definitions into tuples of lowest context, highest context and keys, so that
// one comparison checks the ranges, the keys and their order.
TEST_F(AppTest, TheStatusLineHasTwoDefinitionsByHelpContext) {
  App();
  std::vector<std::tuple<int, int, std::vector<TKey>>> defs;
  for (const TStatusDef* d = TProgram::StatusLine->Defs.get(); d; d = d->Next.get()) {
    std::vector<TKey> keys;
    for (const TStatusItem* i = d->Items.get(); i; i = i->Next.get())
      keys.push_back({i->Text, i->KeyCode, i->Command});
    defs.emplace_back(d->Min, d->Max, keys);
  }
  // The two ranges meet at 999 and 1000 and together cover contexts 0 to 0xFFFF without overlap.
  // An edit window with context 0 gets four keys, while the Options menu with 1050 gets F1 alone.
  const std::vector<std::tuple<int, int, std::vector<TKey>>> expected = {
      {0,
       999,
       {{"~F1~ Help", 0x3B00, 9},
        {"~F2~ Save", 0x3C00, 32},
        {"~F3~ Open", 0x3D00, 31},
        {"~F9~ Generate", 0x4300, 101}}},
      {1000, 0xFFFF, {{"~F1~ Help", 0x3B00, 9}}},
  };
  EXPECT_EQ(defs, expected);
  // The definitions would compare equal on a plain status line too; the cast checks that the line
  // is of the class that supplies the hints.
  EXPECT_NE(dynamic_cast<THintStatusLine*>(TProgram::StatusLine), nullptr);
}

TEST_F(AppTest, EveryContextHasItsHint) {
  // The line is built by itself, without the application or any definitions, because Hint is asked
  // directly for each context.
  THintStatusLine line(TRect(0, 0, 80, 1), nullptr);
  const std::vector<std::pair<int, std::string>> hints = {
      {0, ""},
      {1, ""},
      {7, "Copyright & Version Information"},
      {8, "Files Operations"},
      {9, "Edit Operations"},
      {10, "Generate Code from Grammar File"},
      {11, "Debug Options"},
      {1050, "Screen & Desktop Options"},
      {1060, "Windows Operations"},
      {2021, "Show Clipboard Content"},
      {2031, "Set Output Style"},
      {2032, "Compile PAS Output to Program or Unit with fpc"},
      {2041, "Show Last Generated Syntax Tree"},
      {2042, "Show Last Generated KeyWords List"},
      {2043, "Show Last Generated Ponctuation List"},
      {2051, "Toggle 25/43 lines Modes"},
      {2052, "Save Desktop Configuration to Disk"},
      {2053, "Load Desktop Configuration from Disk"},
      {0xFF01, "Open New File"},
      {0xFF02, "Open (Grammar) File"},
      {0xFF03, "Save Current File to Disk"},
      {0xFF04, "Save Current File and Specify Name, Path and Disk"},
      {0xFF05, "Save All Opened Windows"},
      {0xFF06, "Change Active Directory"},
      {0xFF07, "Temporary Exit to Dos"},
      {0xFF08, "Exit to Dos"},
      {0xFF10, "Undo Last Edit Operation"},
      {0xFF11, "Cut Selected Text to Clipboard"},
      {0xFF12, "Copy Selected Text to Clipboard"},
      {0xFF13, "Paste Clipboard Content at Cursor Position"},
      {0xFF14, "Clear Selected Text"},
      {0xFF20, "Tile Opened File Windows"},
      {0xFF21, "Cascade Opened File Windows"},
      {0xFF22, "Close All Opened Windows"},
      {0xFF23, "Resize Active Window"},
      {0xFF24, "Enlarge Active Window to Screen Size"},
      {0xFF25, "Select Next Window"},
      {0xFF26, "Select Previous Window"},
      {0xFF27, "Close Active Window"},
      {2061, "Show the messages of the last generation or Make"},
      {2080, "Show the Syntax Diagram of the Rule under the Cursor"},
      {2090, "Try a Sample Sentence on the Grammar of the Window in Front"},
      {2091, "Type a Sample  F3 Load  F2 Save  Tab Sample/Tree"},
      {2100, "Show the First and Follow Sets of the Last Generated Grammar"},
      {2101, "Enter Go to the Rule's Definition  \x1B\x1A Scroll Sideways"},
      // Contexts without a hint.
      {2, ""},
      {12, ""},
      {999, ""},
      {2000, ""},
      {0xFF09, ""},
      {0xFFFF, ""},
  };
  // The table holds ints and Hint takes 16 bits, hence the cast. The context is streamed so that a
  // failure names its row.
  for (const auto& [context, hint] : hints)
    EXPECT_EQ(line.Hint(static_cast<std::uint16_t>(context)), hint) << context;
}

// Checks the state straight after the start, before any window is opened or any key is read.
TEST_F(AppTest, StartsWithTheGrammarAndResultCommandsDisabled) {
  App();
  for (int c : std::initializer_list<int>{cmSave, cmSaveAs, cmSaveAll, cmCloseAll, cmGenerate,
                                          cmSyntaxTree, cmPunctuation, cmKeyWords, cmMake})
    EXPECT_FALSE(TView::CommandEnabled(static_cast<std::uint16_t>(c))) << c;
  EXPECT_FALSE(TView::CommandEnabled(cmSyntaxDiagram)); // it needs a grammar window
  EXPECT_FALSE(TView::CommandEnabled(cmTrySentence));   // so does this
  EXPECT_FALSE(TView::CommandEnabled(cmFirstFollow));   // and this
  for (int c : std::initializer_list<int>{cmNew, cmOpen, cmAbout, cmOptions, cmShowClipboard})
    EXPECT_TRUE(TView::CommandEnabled(static_cast<std::uint16_t>(c))) << c;
  // The clipboard: a hidden edit window on the desktop, its editor without undo.
  ASSERT_NE(app->ClipboardWindow, nullptr);
  // TEditor::Clipboard is shared by all editors, and it has to point at the editor inside this
  // window, not at one of its own.
  EXPECT_EQ(TEditor::Clipboard, app->ClipboardWindow->Editor);
  EXPECT_FALSE(TEditor::Clipboard->CanUndo);
  EXPECT_FALSE(app->ClipboardWindow->GetState(sfVisible));
  EXPECT_EQ(app->ClipboardWindow->Owner, TProgram::DeskTop);
  // The hidden clipboard window is on the desktop but must not become its current view, otherwise
  // the desktop would not count as empty.
  EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
  // The colour palette with the help window's eight entries, then the grammar colours.
  const TPalette& palette = *app->GetPalette();
  // 135 is the 127 entries in front of the help window's plus its eight. This is an ASSERT because
  // substr below throws when its start lies beyond the end.
  ASSERT_EQ(palette.size(), 135u + GrammarColourCount);
  EXPECT_EQ(palette.substr(127, 8), std::string("\x37\x3F\x3A\x13\x13\x30\x3E\x1E"));
  // Palette entries count from 1 and string positions from 0, hence the minus 1. With no length
  // given, substr runs to the end, so surplus entries fail as well.
  EXPECT_EQ(palette.substr(GrammarPaletteFirst - 1),
            std::string("\x17\x1B\x1F\x1A\x1E\x1D\x13\x4F"));
}

// The keys and the Then callbacks form one script that is played in order, so each callback sees
// the screen as the keys queued before it left it.
TEST_F(AppTest, TheStatusLineFollowsTheHighlightedEntry) {
  App();
  app->NewGrammar();
  be->Then([&] {
    // A grammar window (context 0): four keys, F2 and F9 live, and no hint.
    EXPECT_EQ(be->RowText(24).substr(0, 40), " F1 Help  F2 Save  F3 Open  F9 Generate ");
    EXPECT_EQ(be->RowText(24).find("Operations"), std::string::npos);
  });
  be->PushKey(kbAltO); // the Options submenu
  be->Then([&] {
    const std::string row = be->RowText(24);
    EXPECT_EQ(row.find("F2"), std::string::npos) << row;
    EXPECT_NE(row.find(" F1 Help"), std::string::npos) << row;
    // This is the hint of Video, context 2051, and not that of the Options title, 1050: opening
    // the submenu highlights its first entry, and the line follows that.
    EXPECT_NE(row.find("Toggle 25/43 lines Modes"), std::string::npos) << row;
  });
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  Run();
}

TEST_F(AppTest, RightAndMiddleClicksHaveNoEffect) {
  App();
  for (std::uint8_t button : {mbRightButton, mbMiddleButton}) {
    // Row 0 is the menu bar and row 24 the status line. Column 20 falls inside " F3 Open ", which
    // takes columns 18 to 26.
    be->PushClick(3, 0, button);   // the File menu's title
    be->PushClick(20, 24, button); // "F3 Open" on the status line
    be->Then([&] {
      // A menu or dialog that had opened would be the top view at this point, so only null or the
      // application itself shows that nothing runs.
      EXPECT_THAT(TView::TheTopView, testing::AnyOf(testing::IsNull(), testing::Eq(app.get())));
      EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
      EXPECT_FALSE(Shows("Open Grammar File"));
    });
  }
  Run();
}

// In an open menu too: the press is dropped, and its release runs no entry (Exit would end the
// program before the script does).
TEST_F(AppTest, RightAndMiddleClicksRunNoMenuEntry) {
  App();
  be->PushKey(kbAltF);
  be->Then([&] {
    int x = 0, y = 0;
    // The entry is looked up inside the callback because it is on the screen only once Alt+F has
    // been handled. On failure ASSERT leaves just this callback, and the clicks are not queued.
    ASSERT_TRUE(be->Find("Exit", &x, &y));
    be->PushClick(x, y, mbRightButton);
    be->PushClick(x, y, mbMiddleButton);
    // This callback is queued behind the clicks and runs after the outer one has returned, so it
    // must not use x or y, which are gone by then.
    be->Then([&] { EXPECT_TRUE(Shows("Change dir...")); }); // the menu is open yet
    be->PushKey(kbEsc);
  });
  Run();
}

TEST_F(AppTest, F1WithoutAHelpFileSaysSoEachTime) {
  App();
  // The second round checks that a failed attempt leaves nothing behind that would keep F1 from
  // answering again.
  for (int i = 0; i < 2; ++i) {
    be->PushKey(kbF1);
    be->Then([&] { EXPECT_TRUE(Shows("Could not open help file.")); });
    be->PushKey(kbEnter);
    be->Then([&] { EXPECT_FALSE(Shows("Could not open help file.")); });
  }
  Run();
}

TEST_F(AppTest, F1InAMenuShowsTheHighlightedEntrysTopicAndOneHelpWindowOnly) {
  WithHelpFile();
  App();
  be->PushKey(kbAltG);
  be->PushKey(kbDown); // Generate Options
  be->PushKey(kbF1);
  // Declared outside the callbacks because one stores the window and a later one compares it, so
  // it has to live until Run returns.
  TView* help = nullptr;
  be->Then([&] {
    help = TView::TheTopView;
    ASSERT_NE(dynamic_cast<THelpWindow*>(help), nullptr);
    EXPECT_TRUE(Shows("Options shows the dialog"));
    EXPECT_EQ(help->HelpCtx, hcNoContext);
  });
  // F1 is pressed while the help window is in front; the same top view afterwards means that no
  // other was put over it.
  be->PushKey(kbF1); // no second help window
  be->Then([&] { EXPECT_EQ(TView::TheTopView, help); });
  be->PushKey(kbEsc);
  be->Then([&] { EXPECT_FALSE(Shows("Options shows the dialog")); });
  // The Esc before closed only the help window, with the menu still open beneath it; these two
  // leave the menu.
  be->PushKey(kbEsc);
  be->PushKey(kbEsc);
  Run();
}

// Goes through the question twice: Cancel must keep both the program and the change, and No must
// end the program without writing.
TEST_F(AppTest, QuitWithAModifiedGrammarAsksAndCancelKeepsRunning) {
  App();
  OpenFile("A.GRM", CalcGrammar);
  be->PushText("x");
  be->PushKey(kbAltX);
  be->Then([&] { EXPECT_TRUE(Shows("been modified. Save?")); });
  be->PushKey(kbEsc); // Cancel
  be->Then([&] {
    EXPECT_FALSE(Shows("been modified. Save?"));
    ASSERT_NE(Front(), nullptr);
    EXPECT_TRUE(Front()->Editor->Modified);
  });
  be->PushKey(kbAltX);
  be->Then([&] { EXPECT_TRUE(Shows("been modified. Save?")); });
  be->PushKey(kbAltN); // No: the change goes, the application ends
  // The script ends the program itself through Alt+X and No, so the application's own loop is
  // called, and its return shows that Quit went through.
  app->Run();
  // Had the first Alt+X ended the program despite Cancel, the rest of the script would still be
  // waiting here.
  EXPECT_EQ(be->PendingEvents(), 0u);
  // The typed x was never saved, so the file still holds the text it was created with.
  EXPECT_EQ(ReadFile(Dir / "A.GRM"), CalcGrammar);
}

} // namespace
} // namespace bramol::test
