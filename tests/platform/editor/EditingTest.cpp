// Editing by keys: movement, selection, typing, deleting, blocks, undo and the buffer limit.

#include "../../support/SameBytes.h"
#include "Fixture.h"
#include "platform/text/TextCodec.h"

using namespace platform;
using namespace platform::test;

namespace {
constexpr std::uint8_t kShift = kbLeftShift;
}

TEST_F(EditorTest, MovementKeys) {
  // Ten lines; the view is 40 x 10.
  struct Case {
    const char* name;
    std::vector<TKeyCode> keys;
    int line, col;
  } cases[] = {
      {"right over words", {kbRight, kbRight}, 0, 2},
      {"right crosses CR LF as one", {kbEnd, kbRight}, 1, 0},
      {"left at a line start", {kbDown, kbLeft}, 0, 11},
      {"ctrl right", {kbCtrlRight, kbCtrlRight}, 0, 10},
      {"ctrl right to next line", {kbEnd, kbCtrlRight}, 1, 0},
      {"ctrl left", {kbEnd, kbCtrlLeft, kbCtrlLeft}, 0, 4},
      {"home end", {kbEnd, kbHome, kbEnd}, 0, 11},
      {"down keeps the column", {kbEnd, kbDown, kbDown}, 2, 11},
      {"down through a short line", {kbEnd, kbDown, kbDown, kbDown, kbDown}, 4, 11},
      {"ctrl end, ctrl home", {kbCtrlEnd}, 9, 4},
      {"ctrl pgdn, ctrl pgup", {kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
      {"page down", {kbPgDn}, 9, 0},
      {"page down, page up (clamped at the end)", {kbDown, kbPgDn, kbPgUp}, 0, 0},
      {"wordstar diamond", {kbCtrlD, kbCtrlD, kbCtrlX, kbCtrlS, kbCtrlE}, 0, 1},
      {"wordstar words", {kbCtrlF, kbCtrlF, kbCtrlA}, 0, 4},
      {"ctrl q d, ctrl q s", {kbCtrlQ, 'd', kbCtrlQ, kbCtrlS}, 0, 0},
      {"ctrl q c", {kbCtrlQ, 'C'}, 9, 4},
      {"ctrl q c then ctrl q r", {kbCtrlQ, 'c', kbCtrlQ, 'r'}, 0, 0},
      {"unknown second key does nothing", {kbCtrlQ, 'z', kbRight}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(
        "one two_3 \x82\nline 2 is longer\nline three text\nx\nfifth line again\n6\n7\n8\n9\nlast");
    for (TKeyCode k : c.keys) Key(k);
    EXPECT_EQ(ed.CurPos.y, c.line);
    EXPECT_EQ(ed.CurPos.x, c.col);
  }
}

TEST_F(EditorTest, ShiftAndBlockKeysSelect) {
  SetText("alpha beta\ngamma");
  Key(kbRight, kShift);
  Key(kbCtrlRight, kShift);
  EXPECT_EQ(ed.SelectedText(), "alpha ");
  Key(kbDown, kShift);
  EXPECT_EQ(ed.SelectedText(), Crlf("alpha beta\ngamma"));
  Key(kbLeft); // a plain movement drops the selection
  EXPECT_FALSE(ed.HasSelection());

  // Ctrl+K B ... Ctrl+K K marks a block; Ctrl+K C copies it to the cursor, Ctrl+K V moves it.
  SetText("abc def ghi");
  Keys({kbCtrlRight, kbCtrlK, 'b', kbCtrlRight, kbCtrlK, 'k'});
  EXPECT_EQ(ed.SelectedText(), "def ");
  Keys({kbEnd, kbCtrlK, 'c'});
  EXPECT_EQ(Text(), "abc def ghidef ");
  EXPECT_EQ(ed.SelectedText(), "def "); // the copy is the block now
  Keys({kbHome, kbCtrlK, 'v'});
  EXPECT_EQ(Text(), "def abc def ghi");
  Keys({kbCtrlK, 'y'});
  EXPECT_EQ(Text(), "abc def ghi");
  Keys({kbCtrlRight, kbCtrlK, kbCtrlB, kbEnd, kbCtrlK, kbCtrlK, kbCtrlK, 'h'});
  EXPECT_FALSE(ed.HasSelection());
}

TEST_F(EditorTest, TypingDeletingAndLines) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TKeyCode> keys;
    const char* typed;
    const char* expect;
  } cases[] = {
      {"type at start", "abc", {}, "xy", "xyabc"},
      {"backspace joins lines", "ab\ncd", {kbDown, kbBack}, "", "abcd"},
      {"del joins lines", "ab\ncd", {kbEnd, kbDel}, "", "abcd"},
      {"ctrl y deletes the line", "ab\ncd\nef", {kbDown, kbCtrlY}, "", "ab\nef"},
      {"ctrl y on the last line", "ab\ncd", {kbDown, kbCtrlY}, "", "ab\n"},
      {"ctrl t deletes a word", "abc def", {kbCtrlT}, "", "def"},
      {"ctrl backspace", "abc def", {kbEnd, kbCtrlBack}, "", "abc "},
      {"ctrl q y", "abc def\nx", {kbRight, kbCtrlQ, 'y'}, "", "a\nx"},
      {"ctrl q h", "abc def", {kbEnd, kbLeft, kbCtrlQ, 'h'}, "", "f"},
      {"enter splits", "abcd", {kbRight, kbRight, kbEnter}, "", "ab\ncd"},
      {"tab", "ab", {kbTab}, "", "\tab"},
      {"overwrite", "abcd", {kbIns}, "xyz12", "xyz12"},
      {"overwrite stops at the line end", "ab\ncd", {kbIns}, "xyz", "xyz\ncd"},
      {"typing replaces the selection", "abcd", {kbRight, kbEnd}, "", "abcd"},
      {"del removes the selection", "abcd", {kbRight}, "", "abcd"},
      {"ctrl g and ctrl h", "abcd", {kbRight, kbCtrlG, kbCtrlH}, "", "cd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    ed.Overwrite = false;
    for (TKeyCode k : c.keys) Key(k);
    Type(c.typed);
    EXPECT_EQ(Text(), c.expect);
  }
  SetText("abcd");
  Key(kbRight);
  Key(kbRight, kShift);
  Type("X");
  EXPECT_EQ(Text(), "aXcd");
  Key(kbLeft, kShift);
  Key(kbDel);
  EXPECT_EQ(Text(), "acd");
}

TEST_F(EditorTest, AutoIndentAndPastedText) {
  SetText("  \tbegin");
  ed.AutoIndent = true;
  Key(kbEnd);
  Key(kbEnter);
  Type("x");
  EXPECT_EQ(Text(), "  \tbegin\n  \tx");
  // Pasted lines keep their own indentation: no auto-indent is added to them.
  Paste("\n  a\nb");
  EXPECT_EQ(Text(), "  \tbegin\n  \tx\n  a\nb");
  Key(kbCtrlO); // auto-indent off
  Key(kbHome);
  Key(kbEnter);
  EXPECT_EQ(Text(), "  \tbegin\n  \tx\n  a\n\nb");
}

TEST_F(EditorTest, UndoGoesBackSeveralSteps) {
  SetText("one");
  Key(kbEnd);
  Type(" two");  // one action: the typed run
  Key(kbEnter);  // another
  Type("three"); // another
  Keys({kbHome, kbCtrlY});
  EXPECT_EQ(Text(), "one two\n");
  EXPECT_TRUE(ed.Modified);
  Key(kbAltBack);
  EXPECT_EQ(Text(), "one two\nthree");
  Key(kbAltBack);
  EXPECT_EQ(Text(), "one two\n");
  Key(kbAltBack);
  EXPECT_EQ(Text(), "one two");
  EXPECT_EQ(ed.CurPos.x, 7);
  Key(kbAltBack);
  EXPECT_EQ(Text(), "one");
  EXPECT_FALSE(ed.Modified); // back to the text as it was given
  EXPECT_FALSE(ed.UndoAvailable());
  Key(kbAltBack);
  EXPECT_EQ(Text(), "one");

  // A moved block comes back in one undo; an editor without undo keeps nothing.
  SetText("abc def");
  Keys({kbCtrlK, 'b', kbCtrlRight, kbCtrlK, 'k', kbEnd, kbCtrlK, 'v'});
  EXPECT_EQ(Text(), "defabc ");
  Command(cmUndo);
  EXPECT_EQ(Text(), "abc def");
  ed.CanUndo = false;
  Type("z");
  EXPECT_FALSE(ed.UndoAvailable());
}

TEST_F(EditorTest, ClipboardRoundTrips) {
  TEditor clip(TRect(0, 0, 40, 5), nullptr, nullptr, nullptr);
  clip.CanUndo = false;
  TEditor::Clipboard = &clip;
  SetText("hello world");
  Key(kbCtrlRight, kShift);
  Key(kbCtrlIns);
  EXPECT_EQ(clip.SelectedText(), "hello ");
  Key(kbEnd);
  Key(kbShiftIns);
  EXPECT_EQ(Text(), "hello worldhello ");
  Keys({kbHome});
  Key(kbRight, kShift);
  Key(kbShiftDel);
  EXPECT_EQ(Text(), "ello worldhello ");
  EXPECT_EQ(clip.SelectedText(), "h");
  EXPECT_EQ(clip.Text(), "h"); // a copy takes the place of the clipboard's selection
  Key(kbRight, kShift);
  Key(kbCtrlDel);
  EXPECT_EQ(Text(), "llo worldhello ");
  EXPECT_EQ(clip.SelectedText(), "h");
  Key(kbAltBack); // undoes the clear
  Key(kbAltBack); // and the cut
  EXPECT_EQ(Text(), "hello worldhello ");
  EXPECT_FALSE(clip.UndoAvailable());
}

TEST_F(EditorTest, FullBufferRefusesInsertionsAndLosesNothing) {
  // The line end counts one byte, as in a file with LF line ends.
  const std::string full = std::string(65519, 'x') + "\r\n";
  ASSERT_TRUE(ed.SetText(full));
  EXPECT_EQ(ed.BufLen(), 65521u);
  EXPECT_EQ(ed.TextSize(), 65520u);
  Type("a");
  EXPECT_EQ(hook.Count(edOutOfMemory), 1);
  Key(kbEnter);
  Key(kbTab);
  EXPECT_EQ(hook.Count(edOutOfMemory), 3);
  EXPECT_EQ(ed.Text(), full);
  EXPECT_FALSE(ed.Modified);
  // In overwrite mode a character replaces one: that fits.
  ed.Overwrite = true;
  Type("a");
  EXPECT_EQ(ed.BufLen(), 65521u);
  EXPECT_EQ(ed.BufChar(0), 'a');
  // Deleting makes room again.
  Key(kbDel);
  ed.Overwrite = false;
  Type("bc");
  EXPECT_EQ(ed.BufLen(), 65521u);
  EXPECT_EQ(hook.Count(edOutOfMemory), 4);
  EXPECT_EQ(ed.Text().substr(0, 3), "abx");
  // Too long a text is refused whole.
  EXPECT_FALSE(ed.SetText(std::string(65521, 'y')));
  EXPECT_EQ(ed.BufChar(1), 'b');
}

TEST_F(EditorTest, BufCharReadsInPlaceAfterEdits) {
  SetText("abc\ndef");
  Keys({kbDown, kbEnd});
  Type("!");
  Key(kbCtrlHome);
  Type(">");
  const std::string want = Crlf(">abc\ndef!");
  ASSERT_EQ(ed.BufLen(), want.size());
  for (std::uint32_t p = 0; p < ed.BufLen(); ++p) EXPECT_EQ(ed.BufChar(p), want[p]) << p;
}

TEST_F(EditorTest, PasteThatDoesNotFitIsRefusedWhole) {
  // 73,500 bytes of lines: refused whole with the one message, nothing of it kept.
  std::string big;
  while (big.size() < 73500) big += "a line of pasted text\r";
  PasteWhole(big);
  EXPECT_EQ(hook.Calls, std::vector<int>{edOutOfMemory});
  EXPECT_EQ(ed.BufLen(), 0u);
  EXPECT_FALSE(ed.Modified);
  EXPECT_FALSE(ed.UndoAvailable());
  // Its line ends become CR LF and count one byte each, as in a file with LF line ends: 65,520
  // CRs fit exactly (in 131,040 bytes); one byte more does not, and a paste too long to be held
  // at all is refused as well.
  hook.Calls.clear();
  SetText("");
  PasteWhole(std::string(65520, '\r'));
  EXPECT_EQ(ed.BufLen(), 131040u);
  EXPECT_TRUE(hook.Calls.empty());
  SetText("");
  PasteWhole(std::string(65520, '\r') + "x");
  PasteWhole("x", 0, true);
  EXPECT_EQ(hook.Calls, (std::vector<int>{edOutOfMemory, edOutOfMemory}));
  EXPECT_EQ(ed.BufLen(), 0u);
  // A paste is one action: one undo takes it back; it replaces the selection at the cursor.
  SetText("one two");
  Key(kbCtrlRight, kShift);
  PasteWhole("1\r2\n3\r\n");
  EXPECT_EQ(Text(), "1\n2\n3\ntwo");
  Key(kbAltBack);
  EXPECT_EQ(Text(), "one two");
  EXPECT_FALSE(ed.Modified);
}

TEST_F(EditorTest, CharactersWithoutACodePage437FormAreNeverDroppedSilently) {
  SetText("ab");
  Key(kbEnd);
  TypeForeign(U'€');
  TypeForeign(U'字');
  EXPECT_EQ(Text(), "ab");
  ASSERT_EQ(hook.Refused.size(), 2u);
  EXPECT_EQ(hook.Refused[0].Char, U'€');
  EXPECT_FALSE(hook.Refused[0].AsciiOnly);
  EXPECT_FALSE(ed.Modified);
  // A refused character ends a pending Ctrl+K or Ctrl+Q: the next key is a key of its own.
  Key(kbCtrlK);
  TypeForeign(U'ø');
  Type("b");
  EXPECT_EQ(Text(), "abb");
  // A paste with characters given as '?': one notice with their number, the text goes in.
  PasteWhole("sm?rrebr?d ? \"quotes\" - dash ?", 4);
  EXPECT_EQ(Text(), "abbsm?rrebr?d ? \"quotes\" - dash ?");
  ASSERT_EQ(hook.Notices.size(), 1u);
  EXPECT_EQ(hook.Notices[0].Replaced, 4u);
  EXPECT_FALSE(hook.Notices[0].AsciiOnly);
  PasteWhole("plain");
  EXPECT_EQ(hook.Notices.size(), 1u); // nothing replaced: nothing said
}

TEST_F(EditorTest, AsciiOnlyTextTakesOnlyAscii) {
  // A text kept as raw UTF-8 bytes: "café" as C3 A9.
  SetText("caf\xC3\xA9");
  ed.AsciiOnly = true;
  Key(kbEnd);
  Type("\x82"); // é typed: its CP437 byte would break the UTF-8
  EXPECT_EQ(Text(), "caf\xC3\xA9");
  ASSERT_EQ(hook.Refused.size(), 1u);
  EXPECT_EQ(hook.Refused[0].Char, U'é');
  EXPECT_TRUE(hook.Refused[0].AsciiOnly);
  Type("s!");
  EXPECT_EQ(Text(), "caf\xC3\xA9s!");
  // A paste keeps its ASCII; everything else becomes '?', counted with what had no CP437 form.
  PasteWhole(" \x82t\x82 ?", 1);
  EXPECT_EQ(Text(), "caf\xC3\xA9s! ?t? ?");
  ASSERT_EQ(hook.Notices.size(), 1u);
  EXPECT_EQ(hook.Notices[0].Replaced, 3u);
  EXPECT_TRUE(hook.Notices[0].AsciiOnly);
  // From the clipboard: bytes that are UTF-8 (copied from such a text) go in as they are,
  // CP437 bytes from another text do not.
  TEditor clip(TRect(0, 0, 40, 5), nullptr, nullptr, nullptr);
  TEditor::Clipboard = &clip;
  clip.InsertText("\xC3\xA9", true);
  SetText("");
  ed.AsciiOnly = true;
  Key(kbShiftIns);
  EXPECT_EQ(Text(), "\xC3\xA9");
  clip.SetText("");
  clip.InsertText("d\x82j\x85", true);
  Key(kbShiftIns);
  EXPECT_EQ(Text(), "\xC3\xA9"
                    "d?j?");
  ASSERT_EQ(hook.Notices.size(), 2u);
  EXPECT_EQ(hook.Notices[1].Replaced, 2u);
}

TEST_F(EditorTest, ModifiedSaysWhetherTheTextIsTheSavedOne) {
  // More actions than the undo list keeps: undoing all it has does not reach the loaded text.
  SetText("start");
  Key(kbEnd);
  for (std::size_t i = 0; i <= TUndoList::MaxGroups; ++i) Key(kbEnter); // one action each
  while (ed.UndoAvailable()) Key(kbAltBack);
  EXPECT_EQ(Text(), "start\n");
  EXPECT_TRUE(ed.Modified);
  EXPECT_FALSE(ed.EqualsSaved());
  // Edits that bring the text back to the saved one clear the mark, undo or not.
  Key(kbCtrlEnd);
  Key(kbBack);
  EXPECT_EQ(Text(), "start");
  EXPECT_FALSE(ed.Modified);
  Type("x");
  EXPECT_TRUE(ed.Modified);
  Key(kbBack);
  EXPECT_FALSE(ed.Modified);
  // After a save, the saved text is the measure.
  Type("y");
  ed.MarkSaved();
  Key(kbBack);
  EXPECT_TRUE(ed.Modified);
  Key(kbAltBack);
  EXPECT_FALSE(ed.Modified);
}

TEST_F(EditorTest, ModifiedFollowsOverwritesThatKeepTheLength) {
  // Overwriting keeps the length, so the mark depends on the bytes alone: a difference found
  // once stays known only while nothing changes it.
  SetText("abcdefgh");
  ed.Overwrite = true;
  const auto overwrite = [&](std::uint32_t p, char c) {
    ed.SetCurPtr(p, false);
    Type(std::string(1, c));
  };
  overwrite(0, 'Z');
  EXPECT_TRUE(ed.Modified);
  overwrite(5, 'f'); // the same byte: the text still differs at its start
  EXPECT_TRUE(ed.Modified);
  overwrite(0, 'a');
  EXPECT_FALSE(ed.Modified);
  // Changed and changed back at both ends, then overwritten in the middle.
  overwrite(7, 'Y');
  overwrite(0, 'X');
  overwrite(7, 'h');
  EXPECT_TRUE(ed.Modified);
  overwrite(0, 'a');
  EXPECT_FALSE(ed.Modified);
  overwrite(3, 'd');
  EXPECT_FALSE(ed.Modified);
  overwrite(3, 'D');
  EXPECT_TRUE(ed.Modified);
  // A difference after an insertion moves: the text of the saved length is compared anew.
  ed.Overwrite = false;
  ed.SetCurPtr(0, false);
  Type("d");
  EXPECT_TRUE(ed.Modified);
  Key(kbCtrlEnd);
  Key(kbBack);
  EXPECT_EQ(Text(), "dabcDefg");
  EXPECT_TRUE(ed.Modified);
  Key(kbAltBack);
  Key(kbAltBack);
  EXPECT_EQ(Text(), "abcDefgh");
  EXPECT_TRUE(ed.Modified);
  Key(kbAltBack);
  EXPECT_EQ(Text(), "abcdefgh");
  EXPECT_FALSE(ed.Modified);
}

TEST_F(EditorTest, EditsThatChangeNothingLeaveTheTextUnmodified) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TKeyCode> keys;
  } cases[] = {
      {"ctrl q y at a line end", "abc\ndef", {kbEnd, kbCtrlQ, 'y'}},
      {"ctrl t at the end", "abc", {kbCtrlEnd, kbCtrlT}},
      {"ctrl y in an empty text", "", {kbCtrlY}},
      {"ctrl q h at a line start", "abc", {kbCtrlQ, 'h'}},
      {"del at the end", "abc", {kbCtrlEnd, kbDel}},
      {"backspace at the start", "abc", {kbBack}},
      {"ctrl k y without a block", "abc", {kbCtrlK, 'y'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    for (TKeyCode k : c.keys) Key(k);
    EXPECT_EQ(Text(), c.text);
    EXPECT_FALSE(ed.Modified);
    EXPECT_FALSE(ed.UndoAvailable());
  }
}

TEST_F(EditorTest, UndoRestoresTheSelectionItFound) {
  // "hello" marked as a block, the cursor taken to the end, a letter typed there and undone:
  // typing again goes in at the cursor, the block stays as it was.
  SetText("hello world");
  Keys({kbCtrlK, 'b', kbCtrlRight, kbLeft, kbCtrlK, 'k', kbEnd});
  ASSERT_TRUE(ed.BlockKept());
  Type("!");
  Key(kbAltBack);
  EXPECT_EQ(Text(), "hello world");
  EXPECT_TRUE(ed.BlockKept());
  EXPECT_EQ(ed.SelectedText(), "hello");
  Type("?");
  EXPECT_EQ(Text(), "hello world?");
  // A selection is replaced by typing only when the cursor is at it.
  SetText("abc def");
  Key(kbCtrlRight, kShift);
  Type("X");
  EXPECT_EQ(Text(), "Xdef");
  Key(kbAltBack);
  EXPECT_EQ(Text(), "abc def");
  EXPECT_EQ(ed.SelectedText(), "abc ");
  Type("Y");
  EXPECT_EQ(Text(), "Ydef");
}

TEST_F(EditorTest, AsciiOnlyTextChangesWholeUtf8Characters) {
  // The cursor can stand between the two bytes of "é" (C3 A9); nothing may split them.
  struct Case {
    const char* name;
    std::vector<TKeyCode> keys;
    const char* typed;
    std::string expect;
  } cases[] = {
      {"typing inside a character goes in before it", {kbRight, kbRight}, "x", "ax\xC3\xA9z"},
      {"del of its second byte takes it whole", {kbRight, kbRight, kbDel}, "", "az"},
      {"backspace after its first byte takes it whole", {kbRight, kbRight, kbBack}, "", "az"},
      {"a block copied from inside it goes in as '?'",
       {kbRight, kbRight, kbCtrlK, 'b', kbEnd, kbCtrlK, 'k', kbCtrlHome, kbCtrlK, 'c'},
       "",
       "?za\xC3\xA9z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ed.SetText("a\xC3\xA9z"));
    ed.AsciiOnly = true;
    for (TKeyCode k : c.keys) Key(k);
    Type(c.typed);
    EXPECT_EQ(ed.Text(), c.expect);
    EXPECT_TRUE(IsValidUtf8(ed.Text()));
  }
  // A selection of one byte of it, replaced by typing: the whole character goes.
  ASSERT_TRUE(ed.SetText("a\xC3\xA9z"));
  ed.AsciiOnly = true;
  Key(kbRight);
  Key(kbRight, kShift);
  Type("e");
  EXPECT_EQ(ed.Text(), "aez");
  Key(kbAltBack);
  EXPECT_EQ(ed.Text(), "a\xC3\xA9z");
}

TEST(BigText, BlockCopiesAndPastesOf4MbAreUndoneOneByOne) {
  TRecordingHook hook;
  TEditor clip(TRect(0, 0, 40, 5), nullptr, nullptr, nullptr);
  clip.CanUndo = false; // as the application's clipboard
  TEditor::Clipboard = &clip;
  TEditor ed(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr);
  std::string big;
  while (big.size() < (std::size_t{4} << 20)) big += "rule = \"a\" term { ',' term } .\r\n";
  ASSERT_TRUE(ed.SetText(big));
  const auto key = [&](TKeyCode k, std::uint8_t shift = 0) { SendKey(ed, k, shift); };
  // Ctrl+K B at the start, Ctrl+K K at the end, Ctrl+K C there: the text twice.
  key(kbCtrlK);
  key('b');
  key(kbCtrlEnd);
  key(kbCtrlK);
  key('k');
  key(kbCtrlK);
  key('c');
  ASSERT_EQ(ed.BufLen(), 2 * big.size());
  // The copy is selected: Ctrl+Ins puts it in the clipboard, Shift+Ins at the end a third time.
  key(kbCtrlIns);
  EXPECT_TRUE(SameBytes(clip.Text(), big)); // (no diff of megabytes on failure)
  key(kbCtrlEnd);
  key(kbShiftIns);
  ASSERT_EQ(ed.BufLen(), 3 * big.size());
  // Undo takes back the paste, then the block copy; the memory of the text goes with them.
  key(kbAltBack);
  EXPECT_EQ(ed.BufLen(), 2 * big.size());
  key(kbAltBack);
  EXPECT_TRUE(SameBytes(ed.Text(), big));
  EXPECT_FALSE(ed.Modified);
  EXPECT_FALSE(ed.UndoAvailable());
  EXPECT_LT(ed.Buffer().Allocated(), 2 * big.size());
  EXPECT_TRUE(hook.Calls.empty());
}
