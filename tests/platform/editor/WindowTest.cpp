// Edit windows in an application: titles, the indicator, the clipboard window, command enabling,
// the standard dialogs on the screen, the mouse, and the save prompt at quit.

#include <filesystem>

#include "Fixture.h"
#include "platform/dos/Dos.h"

using namespace platform;
using namespace platform::test;

TEST_F(EditAppTest, TitlesIndicatorAndCommandsFollowTheFocus) {
  TTempDir dir;
  EditorDialog = StdEditorDialog;
  auto& a = App();
  // The clipboard: a hidden edit window; closing it only hides it.
  auto clip = std::make_unique<TEditWindow>(a.DeskTop->GetExtent(), "", wnNoNumber);
  clip->Hide();
  TEditWindow* clipWin = static_cast<TEditWindow*>(a.InsertWindow(std::move(clip)));
  ASSERT_NE(clipWin, nullptr);
  TEditor::Clipboard = clipWin->Editor;
  clipWin->Editor->CanUndo = false;
  EXPECT_EQ(clipWin->GetTitle(80), "Clipboard");
  TView::DisableCommands(TCommandSet{cmSave, cmSaveAs}); // as an application does at start
  EXPECT_FALSE(TView::CommandEnabled(cmSave));

  TEditWindow* untitled = a.Open("");
  ASSERT_NE(untitled, nullptr);
  EXPECT_EQ(untitled->GetTitle(80), "Untitled");
  const std::string path = dir.Path + "/Calc.grm";
  TEditWindow* w = a.Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(80), path);
  EXPECT_EQ(w->GetTitle(12), ".../Calc.grm");
  EXPECT_TRUE(TView::CommandEnabled(cmSave));
  EXPECT_TRUE(TView::CommandEnabled(cmSaveAs));
  EXPECT_FALSE(TView::CommandEnabled(cmCut));
  EXPECT_FALSE(TView::CommandEnabled(cmPaste));
  EXPECT_FALSE(TView::CommandEnabled(cmUndo));

  Draw();
  Press("abc");
  EXPECT_TRUE(be->Find(" " + path + " "));
  EXPECT_TRUE(be->Find("* 1:4 "));
  EXPECT_TRUE(TView::CommandEnabled(cmUndo));
  Press(kbHome, kbLeftShift);
  EXPECT_TRUE(TView::CommandEnabled(cmCut));
  EXPECT_TRUE(TView::CommandEnabled(cmCopy));
  EXPECT_TRUE(TView::CommandEnabled(cmClear));
  Press(kbCtrlIns); // through the Edit menu's hot key
  EXPECT_EQ(clipWin->Editor->Text(), "abc");
  EXPECT_TRUE(TView::CommandEnabled(cmPaste));
  Press(kbF2); // File Save
  EXPECT_EQ(ReadFile(path), "abc");
  EXPECT_TRUE(be->Find("  1:1 "));
  // Show the clipboard, then close it: it is hidden, not gone.
  clipWin->Show();
  clipWin->Select();
  a.Redraw();
  EXPECT_TRUE(be->Find(" Clipboard "));
  Press(kbAltF3);
  EXPECT_FALSE(clipWin->GetState(sfVisible));
  EXPECT_EQ(clipWin->Owner, a.DeskTop);
  // Closing the two windows leaves no edit window: Save and Save as go grey.
  Press(kbAltF3);
  Press(kbAltF3);
  EXPECT_FALSE(TView::CommandEnabled(cmSave));
  EXPECT_FALSE(TView::CommandEnabled(cmSaveAs));
  EXPECT_FALSE(TView::CommandEnabled(cmCut));
  EXPECT_EQ(a.DeskTop->Current, nullptr);
}

TEST_F(EditAppTest, QuitAsksAboutModifiedWindows) {
  TTempDir dir;
  EditorDialog = StdEditorDialog;
  auto& a = App();
  const std::string path = dir.Path + "/Q.GRM";
  ASSERT_NE(a.Open(path), nullptr);
  ASSERT_NE(a.Open(""), nullptr);
  be->PushText("x");
  be->PushKey(kbF6); // the other window
  be->PushText("y");
  be->PushKey(kbAltX);
  be->Then([&] { EXPECT_TRUE(be->Find("been modified")) << be->RowText(10); });
  be->PushKey(kbEsc); // Cancel: the application goes on
  be->Then([&] { EXPECT_NE(a.DeskTop->Current, nullptr); });
  be->PushKey(kbAltX);
  be->PushKey(kbAltY); // Yes: saved
  be->Then([&] { EXPECT_TRUE(be->Find("Save untitled file?")); });
  be->PushKey(kbAltN); // No: dropped
  app->Run();
  EXPECT_EQ(ReadFile(path), "y");
}

TEST_F(EditAppTest, FindDialogMessagesAndSaveAs) {
  TTempDir dir;
  EditorDialog = StdEditorDialog;
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  w->Editor->InsertText(Crlf("alpha beta\ngamma beta\n"), false);
  w->Editor->SetCurPtr(0, false);
  be->PushKey(kbCtrlQ);
  be->PushKey('f');
  be->Then([&] { EXPECT_TRUE(be->Find("Text to find")); });
  be->PushText("BETA");
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(w->Editor->SelectedText(), "beta");
    EXPECT_EQ(w->Editor->CurPos.y, 0);
  });
  be->PushKey(kbCtrlL);
  be->Then([&] { EXPECT_EQ(w->Editor->CurPos.y, 1); });
  be->PushKey(kbCtrlL);
  be->Then([&] { EXPECT_TRUE(be->Find("Search string not found.")); });
  be->PushKey(kbEnter);
  // Save as: the dialog takes a name; the window's title becomes its full path.
  be->PushKey(kbF2);
  be->Then([&] { EXPECT_TRUE(be->Find("Save file as")); });
  be->PushText(dir.Path + "/Saved.Grm");
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(ReadFile(dir.Path + "/Saved.Grm"), "alpha beta\ngamma beta\n");
    EXPECT_TRUE(be->Find(dir.Path + "/Saved.Grm"));
  });
  // The full buffer says so in a message box.
  be->Then([&] {
    w->Editor->SetBufSize(65520);
    w->Editor->SetText(std::string(65520, 'z'));
    be->PushText("q");
  });
  be->Then([&] {
    EXPECT_TRUE(be->Find("Not enough memory")) << be->RowText(11) << "\n" << be->RowText(12);
  });
  be->PushKey(kbEnter);
  Run();
  EXPECT_EQ(w->Editor->BufLen(), 65520u);
}

TEST_F(EditAppTest, MousePlacesSelectsAndScrolls) {
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  w->Editor->SetText(text);
  // The editor's top left cell is at (1, 2) on the screen.
  be->PushClick(1 + 3, 2 + 2);
  be->Then([&] {
    EXPECT_EQ(w->Editor->CurPos.y, 2);
    EXPECT_EQ(w->Editor->CurPos.x, 3);
  });
  be->PushDrag(1 + 0, 2 + 1, 1 + 4, 2 + 3);
  be->Then([&] { EXPECT_EQ(w->Editor->SelectedText(), "line 2\r\nline 3\r\nline"); });
  be->PushWheel(10, 10, 1);
  be->PushWheel(10, 10, 1);
  be->Then([&] {
    EXPECT_EQ(w->Editor->Delta.y, 6);
    EXPECT_TRUE(be->Find("line 7 "));
    EXPECT_FALSE(be->Find("line 6 "));
  });
  Run();
}

// While a window is moved or sized by keyboard (Ctrl+F5) its frame is drawn in single lines,
// the indicator's line with it; Enter puts both back to double lines.
TEST_F(EditAppTest, TheIndicatorFollowsTheFramesDragState) {
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  // The cells of the bottom line: the frame's at column 1, the indicator's past its text.
  auto lines = [&] {
    const TPoint at = w->Indicator->MakeGlobal({0, 0});
    return be->Text(at.x - 1, at.y, 1) + be->Text(at.x + 12, at.y, 1);
  };
  be->Then([&] { EXPECT_EQ(lines(), "\xCD\xCD"); });
  be->PushKey(kbCtrlF5);
  be->Then([&] {
    EXPECT_TRUE(w->GetState(sfDragging));
    EXPECT_EQ(lines(), "\xC4\xC4");
    const TPoint at = w->Indicator->MakeGlobal({0, 0});
    EXPECT_EQ(be->AttrAt(at.x + 12, at.y), be->AttrAt(at.x - 1, at.y)); // in the frame's colour
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_FALSE(w->GetState(sfDragging));
    EXPECT_EQ(lines(), "\xCD\xCD");
  });
  Run();
}

TEST_F(EditAppTest, PastesArriveWholeAndWhatCannotGoInIsSaid) {
  EditorDialog = StdEditorDialog;
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  // 73,500 bytes from the terminal into a text of at most 65,520: refused whole, with the
  // message, the text unchanged.
  w->Editor->SetBufSize(65520);
  std::string big;
  while (big.size() < 73500) big += "a line of pasted text\r";
  be->PushPaste(big);
  be->Then([&] {
    EXPECT_TRUE(be->Find("Not enough memory for this")) << be->RowText(11);
    EXPECT_EQ(w->Editor->BufLen(), 0u);
  });
  be->PushKey(kbEnter);
  // A paste in pieces, with characters that had no CP437 form: one insertion, one message.
  TTermEvent piece;
  piece.What = TTermEvent::Kind::Paste;
  piece.Text = "sm?rrebr?d ? ";
  piece.Replaced = 3;
  piece.More = true;
  be->Push(piece);
  piece.Text = "\"quotes\" - dash ?\r";
  piece.Replaced = 1;
  piece.More = false;
  be->Push(piece);
  be->Then([&] {
    EXPECT_EQ(w->Editor->Text(), "sm?rrebr?d ? \"quotes\" - dash ?\r\n");
    EXPECT_TRUE(be->Find("4 pasted characters without a")) << be->RowText(11);
  });
  be->PushKey(kbEnter);
  // A typed character without a CP437 form: refused, with a short message.
  TTermEvent euro;
  euro.What = TTermEvent::Kind::Key;
  euro.Char = U'€';
  be->Push(euro);
  be->Then([&] {
    EXPECT_TRUE(be->Find("U+20AC has no code page 437 form")) << be->RowText(11);
    EXPECT_EQ(w->Editor->BufLen(), 32u);
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    // One undo takes the whole paste back.
    w->Editor->Undo();
    EXPECT_EQ(w->Editor->BufLen(), 0u);
    EXPECT_FALSE(w->Editor->Modified);
  });
  Run();
}

TEST_F(EditAppTest, APasteOfMegabytesFromTheTerminalGoesInWhole) {
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  // 3 MB in the pieces a terminal's bracketed paste arrives in, line ends as CR.
  std::string line = "rule = \"a\" term { ',' term } .\r";
  TTermEvent piece;
  piece.What = TTermEvent::Kind::Paste;
  piece.More = true;
  std::size_t lines = 0;
  for (int i = 0; i < 3; ++i) {
    piece.Text.clear();
    while (piece.Text.size() < (std::size_t{1} << 20)) {
      piece.Text += line;
      ++lines;
    }
    piece.More = i < 2;
    be->Push(piece);
  }
  be->Then([&] {
    EXPECT_EQ(w->Editor->Buffer().LineCount(), lines + 1);
    EXPECT_EQ(w->Editor->BufLen(), lines * (line.size() + 1));
    EXPECT_FALSE(be->Find("Not enough memory"));
    w->Editor->Modified = false; // no save prompt at the end
  });
  Run();
}

TEST_F(EditAppTest, SaveErrorsShowTheReasonOnASecondLine) {
  TTempDir dir;
  EditorDialog = StdEditorDialog;
  auto& a = App();
  const std::string path = dir.Write("RO.GRM", "old\n");
  chmod(path.c_str(), 0444);
  TEditWindow* w = a.Open(path);
  ASSERT_NE(w, nullptr);
  be->PushText("x");
  be->PushKey(kbF2);
  be->Then([&] {
    int x = 0, y = 0, rx = 0, ry = 0;
    ASSERT_TRUE(be->Find("Error writing file", &x, &y));
    ASSERT_TRUE(be->Find("The file is read-only", &rx, &ry)) << be->RowText(y + 2);
    EXPECT_GT(ry, y);
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_TRUE(w->Editor->Modified);
    w->Editor->Modified = false; // no save prompt at the end
  });
  Run();
}

TEST_F(EditAppTest, SaveAsRefusesAFileOpenInAnotherWindow) {
  TTempDir dir;
  auto& a = App();
  const std::string first = dir.Write("FIRST.GRM", "first\n");
  const std::string real = dir.Write("real/R.GRM", "real\n");
  std::filesystem::create_symlink(real, dir / "LINK.GRM");
  std::filesystem::create_hard_link(first, dir / "HARD.GRM");
  ASSERT_NE(a.Open(first), nullptr);
  ASSERT_NE(a.Open(real), nullptr);
  ASSERT_NE(a.Open(dir / "NEW.GRM"), nullptr); // no file behind it yet
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  w->Editor->InsertText("text", false);
  TRecordingHook hook;
  const std::string cases[] = {first, dir / "real/../FIRST.GRM", dir / "LINK.GRM", dir / "HARD.GRM",
                               dir / "NEW.GRM"};
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    hook.Calls.clear();
    std::string refused;
    hook.Answer = [&](int d, void* info) -> std::uint16_t {
      if (d == edSaveAs) {
        *static_cast<std::string*>(info) = name;
        return cmOK;
      }
      if (d == edAlreadyOpen) refused = *static_cast<const std::string*>(info);
      return cmOK;
    };
    EXPECT_FALSE(w->Editor->SaveAs());
    EXPECT_EQ(hook.Calls, (std::vector<int>{edSaveAs, edAlreadyOpen}));
    EXPECT_EQ(refused, FExpand(name));
    EXPECT_EQ(w->Editor->FileName, "");
    EXPECT_TRUE(w->Editor->Modified);
  }
  EXPECT_EQ(ReadFile(first), "first\n");
  EXPECT_EQ(ReadFile(real), "real\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW.GRM"));
  // A window on the same file saved under its own name is no other window.
  hook.Calls.clear();
  hook.Answer = [&](int d, void* info) -> std::uint16_t {
    if (d == edSaveAs) *static_cast<std::string*>(info) = dir / "MINE.GRM";
    return cmOK;
  };
  EXPECT_TRUE(w->Editor->SaveAs());
  EXPECT_TRUE(w->Editor->SaveAs());
  EXPECT_EQ(hook.Calls, (std::vector<int>{edSaveAs, edSaveAs}));
  EXPECT_EQ(ReadFile(dir / "MINE.GRM"), "text");
}

TEST_F(EditAppTest, SaveAsOverAFileAsksAndNamesTheWindowThatHasIt) {
  TTempDir dir;
  EditorDialog = StdEditorDialog;
  auto& a = App();
  const std::string old = dir.Write("OLD.GRM", "old\n");
  const std::string busy = dir.Write("BUSY.GRM", "busy\n");
  ASSERT_NE(a.Open(busy), nullptr);
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  be->PushText("new");
  // Save as over OLD.GRM: asked; No saves nothing and ends the Save as.
  be->PushKey(kbF2);
  be->PushText(old);
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_TRUE(be->Find("exists. Overwrite?")) << be->RowText(10) << "\n" << be->RowText(11);
    EXPECT_TRUE(be->Find("OLD.GRM"));
    EXPECT_TRUE(be->Find(" Yes "));
    EXPECT_TRUE(be->Find(" No "));
    EXPECT_FALSE(be->Find("Cancel"));
  });
  be->PushKey(kbAltN);
  be->Then([&] {
    EXPECT_FALSE(be->Find("Overwrite?"));
    EXPECT_FALSE(be->Find("Save file as"));
    EXPECT_EQ(ReadFile(old), "old\n");
    EXPECT_EQ(w->Editor->FileName, "");
  });
  // Save as to the file of the other window: refused, saying why.
  be->PushKey(kbF2);
  be->PushText(busy);
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_TRUE(be->Find("is open in another window.")); });
  be->PushKey(kbEnter);
  be->Then([&] { EXPECT_EQ(ReadFile(busy), "busy\n"); });
  // Yes: saved over, with a backup of the old file.
  be->PushKey(kbF2);
  be->PushText(old);
  be->PushKey(kbEnter);
  be->PushKey(kbAltY);
  be->Then([&] {
    EXPECT_EQ(ReadFile(old), "new");
    EXPECT_EQ(ReadFile(dir / "OLD.BAK"), "old\n");
    EXPECT_EQ(w->Editor->FileName, old);
    EXPECT_TRUE(be->Find(old));
  });
  Run();
}

TEST_F(EditAppTest, ARefusedCharacterKeepsTheKeysTypedBehindIt) {
  int boxes = 0;
  EditorDialog = [&](int dialog, void* info) {
    boxes += dialog == edCharRefused;
    return StdEditorDialog(dialog, info);
  };
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  const auto foreign = [&](char32_t u) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Key;
    e.Char = u;
    be->Push(e);
  };
  // Typed in one go: x é 字 y (and 一 z, then Home). One box tells of both refused characters;
  // what was typed behind the first goes in after the box, and Home moves the cursor then.
  be->PushText("x\x82");
  foreign(U'字');
  be->PushText("y");
  foreign(U'一');
  be->PushText("z");
  be->PushKey(kbHome);
  be->Then([&] {
    EXPECT_TRUE(be->Find("U+5B57 and one more character")) << be->RowText(11);
    EXPECT_EQ(w->Editor->Text(), "x\x82");
  });
  be->PushKey(kbEnter);
  be->Then([&] {
    EXPECT_EQ(w->Editor->Text(), "x\x82yz");
    EXPECT_EQ(w->Editor->CurPtr, 0u);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(be->Find("no code page 437 form"));
  });
  // Typed later, after the box: a refused character on its own has a box of its own.
  foreign(U'字');
  be->Then([&] { EXPECT_TRUE(be->Find("U+5B57 has no code page 437 form")) << be->RowText(11); });
  be->PushKey(kbEnter);
  be->PushText("!");
  be->Then([&] {
    EXPECT_EQ(w->Editor->Text(), "!x\x82yz");
    EXPECT_EQ(boxes, 2);
    w->Editor->Modified = false; // no save prompt at the end
  });
  Run();
}

namespace platform::test {
namespace {

// Colours digits with the editor's third colour (the window's third: 0x1A on the blue window),
// and notes where the text changed.
class TDigitColourer : public TEditorColourer {
public:
  const TPalette* Palette() const override {
    static const TPalette p = "\x06\x07\x03";
    return &p;
  }
  bool Colours(const TEditor&) const override { return On; }
  void ColourLine(const TEditor& editor, int, std::uint32_t, std::uint32_t from, std::uint32_t to,
                  std::uint8_t* colours) override {
    for (std::uint32_t p = from; p < to; ++p) {
      const char c = editor.BufChar(p);
      colours[p - from] = c >= '0' && c <= '9' ? 3 : 1;
    }
  }
  void TextChanged(std::uint32_t pos) override { Changes.push_back(pos); }
  bool On = true;
  std::vector<std::uint32_t> Changes;
};

// The line of a window's first text line on the screen, as attribute letters: n normal, d digit
// colour, s selected, ? any other.
std::string AttrLetters(const THeadlessBackend& be, const TEditWindow& w, int len) {
  const TPoint at = w.Editor->MakeGlobal({0, 0});
  std::string out;
  for (int x = 0; x < len; ++x) {
    const std::uint8_t a = be.AttrAt(at.x + x, at.y);
    out += a == 0x1E ? 'n' : a == 0x1A ? 'd' : a == 0x71 ? 's' : '?';
  }
  return out;
}

TEST_F(EditAppTest, AColourerColoursTheBytesShownAndTheSelectionWins) {
  auto& a = App();
  TEditWindow* w = a.Open("");
  ASSERT_NE(w, nullptr);
  TDigitColourer colourer;
  w->Editor->SetColourer(&colourer);
  EXPECT_EQ(colourer.Changes, std::vector<std::uint32_t>{0});
  w->Editor->InsertText("ab12\tcd34", false);
  EXPECT_EQ(colourer.Changes.back(), 0u);
  w->Editor->SetCurPtr(2, false);
  w->Editor->TypeChar('x');
  EXPECT_EQ(colourer.Changes.back(), 2u); // where the text changed
  a.Flush();
  EXPECT_EQ(be->Text(1, 2, 12), "abx12   cd34");
  EXPECT_EQ(AttrLetters(*be, *w, 13), "nnnddnnnnnddn");
  // Scrolled right into the tab: each byte keeps its colour.
  w->Editor->ScrollTo(6, 0);
  a.Flush();
  EXPECT_EQ(AttrLetters(*be, *w, 7), "nnnnddn");
  w->Editor->ScrollTo(0, 0);
  w->Editor->SetSelect(3, 6, false);
  a.Flush();
  EXPECT_EQ(AttrLetters(*be, *w, 13), "nnnsssssnnddn");
  // A colourer that does not colour now leaves the text plain.
  w->Editor->SetSelect(0, 0, false);
  colourer.On = false;
  w->Editor->DrawView();
  a.Flush();
  EXPECT_EQ(AttrLetters(*be, *w, 13), "nnnnnnnnnnnnn");
  w->Editor->SetColourer(nullptr);
}

} // namespace
} // namespace platform::test
