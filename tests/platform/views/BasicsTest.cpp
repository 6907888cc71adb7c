/*
 * These tests pin down the basic value types and text helpers that the views build on: rectangles,
 * draw buffers, key codes, command sets, parameter formatting and message wrapping. Each test
 * builds its own values, so none depends on another or on a running screen. Within the Rect,
 * DrawBuffer and CommandSet tests, though, later checks rely on what earlier calls left in the
 * same object, so statements there cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "platform/views/Dialogs.h"
#include "platform/views/Objects.h"

using namespace platform;

TEST(Rect, ExclusiveEdgesAndOperations) {
  TRect r(2, 3, 10, 8);
  EXPECT_TRUE(r.Contains({2, 3}));
  EXPECT_TRUE(r.Contains({9, 7}));
  // The right and bottom edges lie outside: x runs from 2 to 9 and y from 3 to 7.
  EXPECT_FALSE(r.Contains({10, 7}));
  EXPECT_FALSE(r.Contains({9, 8}));
  TRect g = r;
  g.Grow(-1, -1);
  EXPECT_EQ(g, TRect(3, 4, 9, 7));
  g.Move(1, 2);
  EXPECT_EQ(g, TRect(4, 6, 10, 9));
  TRect i = r;
  // The result takes the larger of the near edges and the smaller of the far ones: max(2, 8) = 8,
  // max(3, 0) = 3, min(10, 20) = 10, min(8, 5) = 5.
  i.Intersect(TRect(8, 0, 20, 5));
  EXPECT_EQ(i, TRect(8, 3, 10, 5));
  TRect none = r;
  none.Intersect(TRect(50, 50, 60, 60));
  EXPECT_TRUE(none.Empty());
  TRect u = r;
  u.Union(TRect(0, 0, 1, 1));
  EXPECT_EQ(u, TRect(0, 0, 10, 8));
  EXPECT_TRUE(TRect(1, 1, 1, 5).Empty());
}

TEST(DrawBuffer, HotLettersTakeTheSecondAttribute) {
  TDrawBuffer b;
  b.MoveChar(0, '.', 0x07, 10);
  // The low byte, 0x70, colours plain text and the high byte, 0x41, the part between tildes. The
  // tildes take no cells, so the count is 4.
  EXPECT_EQ(b.MoveCStr(1, "~F~ile", 0x4170), 4);
  EXPECT_EQ(b[0].Ch, '.');
  EXPECT_EQ(b[1].Ch, 'F');
  EXPECT_EQ(b[1].Attr, 0x41);
  EXPECT_EQ(b[2].Ch, 'i');
  EXPECT_EQ(b[2].Attr, 0x70);
  b.MoveStr(6, "ab", 0); // attribute 0 keeps what is there
  // MoveChar filled cells 0 to 9 and MoveCStr overwrote only 1 to 4, so 0x07 is still here.
  EXPECT_EQ(b[6].Attr, 0x07);
  b.PutAttribute(6, 0x1E);
  b.PutChar(7, 'z');
  EXPECT_EQ(b[6].Attr, 0x1E);
  EXPECT_EQ(b[7].Ch, 'z');
  // Writing past the end is cut, not a fault.
  EXPECT_EQ(b.MoveStr(TDrawBuffer::MaxWidth - 1, "xyz", 0x07), 1);
  EXPECT_EQ(CStrLen("~S~ave a~l~l"), 8);
  EXPECT_EQ(HotKey("Save a~l~l"), 'L');
  EXPECT_EQ(HotKey("Cancel"), 0);
}

TEST(Keys, AltLettersAndDigits) {
  EXPECT_EQ(GetAltChar(kbAltX), 'X');
  EXPECT_EQ(GetAltChar(kbAltF), 'F');
  EXPECT_EQ(GetAltChar(kbAlt3), '3');
  EXPECT_EQ(GetAltChar(kbAltSpace), '\xF0');
  EXPECT_EQ(GetAltChar(kbF1), 0);
  EXPECT_EQ(GetAltChar(0x1E61), 0);
  // The round trip must hold for every capital; the next check shows that lower case is accepted
  // too.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(GetAltChar(GetAltCode(c)), c);
  EXPECT_EQ(GetAltCode('g'), kbAltG);
}

TEST(CommandSet, MembersAndArithmetic) {
  TCommandSet s{30, 31};
  EXPECT_TRUE(s.Has(30));
  EXPECT_FALSE(s.Has(32));
  EXPECT_TRUE(s.Has(300)); // beyond the set: always on
  s += 255;
  s -= 30;
  EXPECT_TRUE(s.Has(255));
  EXPECT_FALSE(s.Has(30));
  // Evaluated left to right: {31, 255} gains 1 and 2, then loses 2.
  TCommandSet t = s + TCommandSet{1, 2} - 2;
  EXPECT_TRUE(t.Has(1) && !t.Has(2) && t.Has(31));
  EXPECT_EQ(sizeof(TCommandSet), TCommandSet::ByteSize);
  EXPECT_TRUE(TCommandSet{}.IsEmpty());
}

TEST(FormatStr, FieldsArePaddedAndCut) {
  // A width both pads and cuts, a minus sign aligns left, a missing parameter prints as nothing,
  // and an unknown conversion is copied unchanged.
  struct Case {
    const char* format;
    std::vector<std::string> params;
    const char* expected;
  } cases[] = {
      {"%-5s as %-19s", {":=", "Becomes"}, ":=    as Becomes            "},
      {"%-30s", {"BEGIN"}, "BEGIN                         "},
      {"%-3s|", {"ABCDEF"}, "ABC|"},
      {"%5s|", {"ab"}, "   ab|"},
      {"%d files, %s", {"3", "done"}, "3 files, done"},
      {"100%% %s", {}, "100% "},
      {"%x stays", {}, "%x stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStr(c.format, c.params), c.expected) << c.format;
}

TEST(WrapMessage, LinesBreakAtCarriageReturnsAndWrapAtWords) {
  // The literal is split after \x03 because the C of "Cannot" is a hex digit and would be read as
  // part of the escape.
  auto lines = WrapMessage("\x03"
                           "Cannot perform Generation.\r\x03.GRM file required",
                           36);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\x03"
                      "Cannot perform Generation.");
  EXPECT_EQ(lines[1], "\x03"
                      ".GRM file required");
  auto wrapped = WrapMessage("one two three four", 9);
  // "three four" needs 10 columns, one more than the width, so the words part.
  EXPECT_EQ(wrapped, (std::vector<std::string>{"one two", "three", "four"}));
}

// A line breaks at a blank when it can, else after a '/' (so a path breaks between its
// directories, never inside a name); only a word longer than the line is cut.
TEST(WrapMessage, PathsBreakAfterASlashNeverInsideAName) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"/home/user/grammars/projects/NEW.GRM has been modified. Save?",
       34,
       {"/home/user/grammars/projects/", "NEW.GRM has been modified. Save?"}},
      {"Cannot open /a/b/c.GRM", 16, {"Cannot open", "/a/b/c.GRM"}}, // a blank first
      {"/usr/local/share/bramol/grammars/C.GRM",
       12,
       {"/usr/local/", "share/", "bramol/", "grammars/", "C.GRM"}},
      {"ABCDEFGHIJKLMNOP", 6, {"ABCDEF", "GHIJKL", "MNOP"}}, // no blank, no '/'
      {"/ABCDEFGHIJ", 6, {"/ABCDE", "FGHIJ"}},               // a lone '/' is no line
      {"x/TOOLONGNAMEHERE.GRM", 8, {"x/", "TOOLONGN", "AMEHERE.", "GRM"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapMessage(c.text, c.width), c.lines) << c.text;
  // A static text's field cuts a path at its edge: its first row shows as much as fits.
  EXPECT_EQ(WrapMessage("/usr/local/share/C.GRM", 12, TWrap::AtBlanks),
            (std::vector<std::string>{"/usr/local/s", "hare/C.GRM"}));
}
