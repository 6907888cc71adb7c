/*
 * Feeds byte strings to the terminal key decoder and compares the resulting events, as text, with
 * expected strings. Decode sends a case in one burst and DecodeByteByByte sends it a byte at a
 * time; both end with Timeout, which settles input that could still be the start of something
 * longer. The key and mouse tables go through both, so a result that depends on how the bytes were
 * grouped fails. Tests that depend on pauses pass their own clock values to the decoder, so
 * nothing here waits in real time.
 */
#include "DecoderTestSupport.h"

#include "platform/terminal/Keys.h"
#include "platform/terminal/TerminalQuirks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::test {
namespace {

// Expected keys go through the same Describe as decoded ones, so a case compares key code and
// modifiers and stays independent of the text format.
std::string K(TKeyCode code, std::uint8_t shift = 0) {
  TTermEvent e;
  e.What = TTermEvent::Kind::Key;
  e.KeyCode = code;
  e.ShiftState = shift;
  return Describe(e);
}

// A typed character without a code page 437 form.
std::string U(char32_t u) {
  TTermEvent e;
  e.What = TTermEvent::Kind::Key;
  e.Char = u;
  return Describe(e);
}

// Masks to be joined with |. Terminals send one plus the sum of 1 for Shift, 2 for Alt and 4 for
// Ctrl, so ;7 is 1 + 2 + 4 and the table expects C | A for it, while ;6 is 1 + 1 + 4 and gives S |
// C.
constexpr std::uint8_t S = kbLeftShift, C = kbCtrlShift, A = kbAltShift;

struct TKeyCase {
  const char* Name;
  // A std::string rather than a C string, since the Ctrl+Space case is a single zero byte, which
  // would end a C string at once.
  std::string Bytes;
  std::vector<std::string> Events;
};

// Every key of the tmux key table in the forms terminals send, and the other forms we know.
std::vector<TKeyCase> KeyCases() {
  // Some literals are split because a hex escape takes every hex digit after it: \x1b followed
  // directly by 1 or f would become one different escape. Several cases for dropped input append a
  // plain z, a or q, whose key shows that the decoder is ready again right after the dropped part.
  // ESC [ 1 ; 3 R is Alt+F3, while the same form starting with 12 or 5 is a cursor report and
  // gives nothing; in these cases the leading 1 tells them apart.
  return {
      {"F1", "\x1bOP", {K(kbF1)}},
      {"F2", "\x1bOQ", {K(kbF2)}},
      {"F3", "\x1bOR", {K(kbF3)}},
      {"F4", "\x1bOS", {K(kbF4)}},
      {"F5", "\x1b[15~", {K(kbF5)}},
      {"F6", "\x1b[17~", {K(kbF6)}},
      {"F7", "\x1b[18~", {K(kbF7)}},
      {"F8", "\x1b[19~", {K(kbF8)}},
      {"F9", "\x1b[20~", {K(kbF9)}},
      {"F10", "\x1b[21~", {K(kbF10)}},
      {"F11", "\x1b[23~", {K(kbF11)}},
      {"F12", "\x1b[24~", {K(kbF12)}},
      {"F1 rxvt", "\x1b[11~", {K(kbF1)}},
      {"F4 rxvt", "\x1b[14~", {K(kbF4)}},
      {"F1 linux console", "\x1b[[A", {K(kbF1)}},
      {"F5 linux console", "\x1b[[E", {K(kbF5)}},
      {"F1 CSI form", "\x1b[P", {K(kbF1)}},
      {"Shift+F1", "\x1b[1;2P", {K(kbShiftF1, S)}},
      {"Shift+F6", "\x1b[17;2~", {K(kbShiftF6, S)}},
      {"Shift+F12", "\x1b[24;2~", {K(kbShiftF12, S)}},
      {"Ctrl+F5", "\x1b[15;5~", {K(kbCtrlF5, C)}},
      {"Ctrl+F9", "\x1b[20;5~", {K(kbCtrlF9, C)}},
      {"Ctrl+F1 old xterm SS3", "\x1bO5P", {K(kbCtrlF1, C)}},
      {"Alt+F3", "\x1b[1;3R", {K(kbAltF3, A)}},
      {"Alt+F9", "\x1b[20;3~", {K(kbAltF9, A)}},
      {"Alt+F10", "\x1b[21;3~", {K(kbAltF10, A)}},
      {"Ctrl+Alt+F4 takes the Alt code", "\x1b[1;7S", {K(kbAltF4, C | A)}},
      {"Alt+X", "\x1bx", {K(kbAltX, A)}},
      {"Alt+1",
       "\x1b"
       "1",
       {K(kbAlt1, A)}},
      {"Alt+0",
       "\x1b"
       "0",
       {K(kbAlt0, A)}},
      {"Alt+G", "\x1bg", {K(kbAltG, A)}},
      {"Alt+F",
       "\x1b"
       "f",
       {K(kbAltF, A)}},
      {"Alt+Shift+X", "\x1bX", {K(kbAltX, A | S)}},
      {"Alt+Minus", "\x1b-", {K(kbAltMinus, A)}},
      {"Alt+Equal", "\x1b=", {K(kbAltEqual, A)}},
      {"Alt+Space", "\x1b ", {K(kbAltSpace, A)}},
      {"Alt+punctuation keeps the character", "\x1b,", {K(0x332C, A)}},
      {"Alt+Backspace", "\x1b\x7f", {K(kbAltBack, A)}},
      {"Alt+Backspace as ^H", "\x1b\x08", {K(kbAltBack, A)}},
      {"Alt+Enter", "\x1b\r", {K(kbEnter, A)}},
      {"Shift+Del", "\x1b[3;2~", {K(kbShiftDel, S)}},
      {"Ctrl+Del", "\x1b[3;5~", {K(kbCtrlDel, C)}},
      {"Ctrl+Ins", "\x1b[2;5~", {K(kbCtrlIns, C)}},
      {"Shift+Ins", "\x1b[2;2~", {K(kbShiftIns, S)}},
      {"Shift+Ins rxvt", "\x1b[2$", {K(kbShiftIns, S)}},
      {"Ctrl+Del rxvt", "\x1b[3^", {K(kbCtrlDel, C)}},
      {"Del", "\x1b[3~", {K(kbDel)}},
      {"Ins", "\x1b[2~", {K(kbIns)}},
      {"Home tmux", "\x1b[1~", {K(kbHome)}},
      {"Home xterm", "\x1b[H", {K(kbHome)}},
      {"Home SS3", "\x1bOH", {K(kbHome)}},
      {"Home rxvt", "\x1b[7~", {K(kbHome)}},
      {"End tmux", "\x1b[4~", {K(kbEnd)}},
      {"End xterm", "\x1b[F", {K(kbEnd)}},
      {"End SS3", "\x1bOF", {K(kbEnd)}},
      {"End rxvt", "\x1b[8~", {K(kbEnd)}},
      {"PgUp", "\x1b[5~", {K(kbPgUp)}},
      {"PgDn", "\x1b[6~", {K(kbPgDn)}},
      {"Up SS3", "\x1bOA", {K(kbUp)}},
      {"Down SS3", "\x1bOB", {K(kbDown)}},
      {"Left SS3", "\x1bOD", {K(kbLeft)}},
      {"Right SS3", "\x1bOC", {K(kbRight)}},
      {"Up CSI", "\x1b[A", {K(kbUp)}},
      {"Down CSI", "\x1b[B", {K(kbDown)}},
      {"Left CSI", "\x1b[D", {K(kbLeft)}},
      {"Right CSI", "\x1b[C", {K(kbRight)}},
      {"Ctrl+Up", "\x1b[1;5A", {K(kbCtrlUp, C)}},
      {"Ctrl+Down", "\x1b[1;5B", {K(kbCtrlDown, C)}},
      {"Ctrl+Left", "\x1b[1;5D", {K(kbCtrlLeft, C)}},
      {"Ctrl+Right", "\x1b[1;5C", {K(kbCtrlRight, C)}},
      {"Ctrl+Up rxvt", "\x1bOa", {K(kbCtrlUp, C)}},
      {"Shift+Up", "\x1b[1;2A", {K(kbUp, S)}},
      {"Shift+Down", "\x1b[1;2B", {K(kbDown, S)}},
      {"Shift+Left", "\x1b[1;2D", {K(kbLeft, S)}},
      {"Shift+Right", "\x1b[1;2C", {K(kbRight, S)}},
      {"Shift+Up rxvt", "\x1b[a", {K(kbUp, S)}},
      {"Alt+Up", "\x1b[1;3A", {K(kbUp, A)}},
      {"Alt+Up as ESC prefix", "\x1b\x1b[A", {K(kbUp, A)}},
      {"Shift+Home", "\x1b[1;2H", {K(kbHome, S)}},
      {"Shift+End", "\x1b[1;2F", {K(kbEnd, S)}},
      {"Ctrl+Home", "\x1b[1;5H", {K(kbCtrlHome, C)}},
      {"Ctrl+End", "\x1b[1;5F", {K(kbCtrlEnd, C)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {K(kbCtrlPgUp, C)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {K(kbCtrlPgDn, C)}},
      {"Shift+Ctrl+Left", "\x1b[1;6D", {K(kbCtrlLeft, S | C)}},
      {"Tab", "\t", {K(kbTab)}},
      {"Shift+Tab", "\x1b[Z", {K(kbShiftTab, S)}},
      {"Enter", "\r", {K(kbEnter)}},
      {"Keypad Enter", "\x1bOM", {K(kbEnter)}},
      {"Keypad plus", "\x1bOk", {K(kbGrayPlus)}},
      {"Backspace", "\x7f", {K(kbBack)}},
      {"Backspace as ^H", "\x08", {K(kbBack)}},
      {"Ctrl+Y", "\x19", {K(kbCtrlY, C)}},
      {"Ctrl+K", "\x0b", {K(kbCtrlK, C)}},
      {"Ctrl+Q", "\x11", {K(kbCtrlQ, C)}},
      {"Ctrl+S", "\x13", {K(kbCtrlS, C)}},
      {"Ctrl+C", "\x03", {K(kbCtrlC, C)}},
      {"Ctrl+Z", "\x1a", {K(kbCtrlZ, C)}},
      {"Ctrl+A", "\x01", {K(kbCtrlA, C)}},
      {"Ctrl+J", "\n", {K(kbCtrlJ, C)}},
      {"Ctrl+Space", std::string(1, '\0'), {K(0x0300, C)}},
      {"Ctrl+Backspace", "\x1b[127;5u", {K(kbCtrlBack, C)}},
      {"Ctrl+Enter", "\x1b[13;5u", {K(kbCtrlEnter, C)}},
      {"Ctrl+Enter modifyOtherKeys", "\x1b[27;5;13~", {K(kbCtrlEnter, C)}},
      {"text abc", "abc", {K(0x1E61), K(0x3062), K(0x2E63)}},
      {"capitals and digits", "A1 ", {K(0x1E41), K(0x0231), K(0x3920)}},
      {"punctuation", "~/", {K(0x297E), K(0x352F)}},
      {"e-acute from UTF-8", "\xc3\xa9", {K(0x0082)}},
      {"box drawing from UTF-8", "\xe2\x95\x94", {K(0x00C9)}},
      {"euro and CJK have no CP437 form: keys that carry the character",
       "\xe2\x82\xac\xe5\xad\x97"
       "a",
       {U(0x20AC), U(0x5B57), K(0x1E61)}},
      {"a character beyond the BMP", "\xf0\x9f\x98\x80", {U(0x1F600)}},
      {"typographic quotes are characters CP437 lacks too", "\xe2\x80\x9c", {U(0x201C)}},
      {"o-slash is one", "\xc3\xb8", {U(0x00F8)}},
      {"Alt with a character CP437 lacks is no key", "\x1b\xe2\x82\xac", {}},
      {"CSI u with a character CP437 lacks", "\x1b[8364u", {U(0x20AC)}},
      {"Alt+e-acute", "\x1b\xc3\xa9", {K(0x0082, A)}},
      {"lone Esc after the timeout", "\x1b", {K(kbEsc)}},
      {"ESC ESC is two Escs", "\x1b\x1b", {K(kbEsc), K(kbEsc)}},
      {"three ESCs", "\x1b\x1b\x1b", {K(kbEsc), K(kbEsc), K(kbEsc)}},
      {"ESC ESC x", "\x1b\x1bx", {K(kbEsc), K(kbAltX, A)}},
      {"Alt+[ alone", "\x1b[", {K(0x1A00 | '[', A)}},
      {"Alt+Shift+O alone", "\x1bO", {K(kbAltO, A | S)}},
      {"cursor position report is not Alt+F3",
       "\x1b[12;40R"
       "a",
       {K(0x1E61)}},
      {"cursor position report row 5 col 3", "\x1b[5;3R", {}},
      {"device attributes reply dropped",
       "\x1b[?1;2c"
       "z",
       {K(0x2C7A)}},
      {"unknown tilde number dropped",
       "\x1b[99~"
       "z",
       {K(0x2C7A)}},
      {"unknown final dropped",
       "\x1b[1;5X"
       "z",
       {K(0x2C7A)}},
      {"focus report dropped",
       "\x1b[I\x1b[O"
       "z",
       {K(0x2C7A)}},
      {"stray paste end dropped",
       "\x1b[201~"
       "z",
       {K(0x2C7A)}},
      {"sequence broken by a control byte", "\x1b[1;\x03", {K(kbCtrlC, C)}},
      {"sequence broken by ESC", "\x1b[12\x1bx", {K(kbAltX, A)}},
      {"overlong sequence dropped whole", "\x1b[" + std::string(200, '1') + "~q", {K(0x1071)}},
      {"broken linux console form", "\x1b[[zq", {K(0x1071)}},
      {"stray UTF-8 continuation dropped",
       "\x80\xbf"
       "a",
       {K(0x1E61)}},
      {"UTF-8 cut short",
       "\xc3"
       "a",
       {K(0x1E61)}},
      {"overlong UTF-8 dropped",
       "\xe0\x80\xaf"
       "a",
       {K(0x1E61)}},
      {"surrogate dropped",
       "\xed\xa0\x80"
       "a",
       {K(0x1E61)}},
      {"keys in one burst", "\x1b[A\x1bOB\x1bx\r", {K(kbUp), K(kbDown), K(kbAltX, A), K(kbEnter)}},
  };
}

TEST(KeyDecoder, EveryKeyInEveryForm) {
  for (const TKeyCase& c : KeyCases()) {
    // Decode's closing Timeout matters for the cases that end in a prefix: ESC [ becomes Alt+[ and
    // ESC O becomes Alt+Shift+O only because nothing follows.
    EXPECT_EQ(Decode(c.Bytes), c.Events) << c.Name;
  }
}

TEST(KeyDecoder, ByteByByteGivesTheSameEvents) {
  for (const TKeyCase& c : KeyCases()) {
    // Each byte is a Feed of its own, so the five bytes of F9's ESC [ 2 0 ~ must be kept together
    // across five calls; no pause is signalled until the end.
    EXPECT_EQ(DecodeByteByByte(c.Bytes), c.Events) << c.Name;
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeoutOnly) {
  TKeyDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(d.Pending());
  EXPECT_TRUE(Drain(d).empty()); // not yet: it may be the start of a sequence
  d.Timeout();
  EXPECT_EQ(Drain(d), std::vector<std::string>{K(kbEsc)});
  EXPECT_FALSE(d.Pending());
  // A key after the timeout is a key of its own, not Alt+key.
  d.Feed("x");
  EXPECT_EQ(Drain(d), std::vector<std::string>{K(0x2D78)});
}

TEST(KeyDecoder, CompleteSequencesNeedNoTimeout) {
  TKeyDecoder d;
  d.Feed("\x1b[20~\x1bx");
  EXPECT_EQ(Drain(d), (std::vector<std::string>{K(kbF9), K(kbAltX, A)}));
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, KeyCodeTables) {
  // The high byte is the PC scan code and the low byte the character: a and A share 0x1E, the key,
  // and differ in 0x61 and 0x41.
  EXPECT_EQ(KeyCodeForChar('a'), 0x1E61);
  EXPECT_EQ(KeyCodeForChar('A'), 0x1E41);
  EXPECT_EQ(KeyCodeForChar('1'), 0x0231);
  EXPECT_EQ(KeyCodeForChar(' '), 0x3920);
  EXPECT_EQ(KeyCodeForChar('m'), 0x326D);
  EXPECT_EQ(KeyCodeForChar('?'), 0x353F);
  EXPECT_EQ(KeyCodeForChar(0x82), 0x0082); // no key of its own on the US layout
  EXPECT_EQ(AltKeyCodeForChar('x'), kbAltX);
  EXPECT_EQ(AltKeyCodeForChar('Q'), kbAltQ);
  EXPECT_EQ(AltKeyCodeForChar('9'), kbAlt9);
  // Zero means no Alt code of its own. The decoder still reports such a key: ESC followed by a
  // comma gives 0x332C with the Alt bit in KeyCases.
  EXPECT_EQ(AltKeyCodeForChar(','), 0);
  // Ctrl+letters all match Keys.h.
  const TKeyCode ctrl[26] = {kbCtrlA, kbCtrlB, kbCtrlC, kbCtrlD, kbCtrlE, kbCtrlF, kbCtrlG,
                             kbCtrlH, kbCtrlI, kbCtrlJ, kbCtrlK, kbCtrlL, kbCtrlM, kbCtrlN,
                             kbCtrlO, kbCtrlP, kbCtrlQ, kbCtrlR, kbCtrlS, kbCtrlT, kbCtrlU,
                             kbCtrlV, kbCtrlW, kbCtrlX, kbCtrlY, kbCtrlZ};
  for (int i = 1; i <= 26; ++i) {
    // These three bytes are also sent by keys of their own, and KeyCases expects them without the
    // Ctrl bit. Byte 10 stays in the loop, since a line feed is expected to be Ctrl+J.
    if (i == 8 || i == 9 || i == 13) continue; // Backspace, Tab, Enter
    EXPECT_EQ(Decode(std::string(1, static_cast<char>(i))),
              std::vector<std::string>{K(ctrl[i - 1], C)})
        << "Ctrl+" << static_cast<char>('A' + i - 1);
  }
}

// ---- Bracketed paste ----

TEST(KeyDecoder, PasteIsOneEventWithLineEndsAsCr) {
  // CR LF, LF alone and CR alone each become one CR, and CR LF must not become two. The q after
  // the end marker shows that key decoding has resumed.
  const std::string bytes = "\x1b[200~one\r\ntwo\nthree\rfour\x1b[201~q";
  const std::vector<std::string> want = {"Paste \"one\\x0Dtwo\\x0Dthree\\x0Dfour\"", K(0x1071)};
  EXPECT_EQ(Decode(bytes), want);
  // Here CR and LF arrive in separate calls, so the decoder has to remember the CR in order to
  // drop the LF.
  EXPECT_EQ(DecodeByteByByte(bytes), want);
}

TEST(KeyDecoder, PasteKeepsEscapeLikeTextAsText) {
  // Key sequences inside a paste are text, never key commands; a near miss of the end marker
  // is text as well.
  const std::string bytes = "\x1b[200~a\x1b[A\x1b[20~b\x1b[201x\x1b\x1b[201~";
  // The last ESC before the end marker is text too. Of the two ESCs in a row, the first has to be
  // given up as the start of a marker while the second still counts as one, or the marker would be
  // missed.
  const std::vector<std::string> want = {"Paste \"a\\x1B[A\\x1B[20~b\\x1B[201x\\x1B\""};
  EXPECT_EQ(Decode(bytes), want);
  EXPECT_EQ(DecodeByteByByte(bytes), want);
}

TEST(KeyDecoder, PasteConvertsUtf8ToCp437) {
  // A character without a CP437 form becomes '?', and the event counts them; typographic quotes
  // and dashes become their ASCII forms, uncounted.
  struct TCase {
    const char* Name;
    std::string Text;
    // A ?n at the end is the number of replaced characters. The mixed line has four: two
    // o-slashes, one CJK character and the euro sign; its quotes and dash are not counted.
    std::string Event;
  } cases[] = {
      {"CP437 characters", "caf\xc3\xa9 \xe2\x95\x90", "Paste \"caf\\x82 \\xCD\""},
      {"one without a form", "caf\xc3\xa9 \xe2\x82\xac\xe2\x95\x90",
       "Paste \"caf\\x82 ?\\xCD\" ?1"},
      {"the mixed line",
       "sm\xc3\xb8rrebr\xc3\xb8"
       "d \xe5\xad\x97 \xe2\x80\x9cquotes\xe2\x80\x9d \xe2\x80\x93 dash \xe2\x82\xac",
       "Paste \"sm?rrebr?d ? \"quotes\" - dash ?\" ?4"},
      {"single quotes and dashes",
       "\xe2\x80\x98"
       "a\xe2\x80\x99\xe2\x80\x94\xe2\x88\x92",
       "Paste \"'a'--\""},
      {"beyond the BMP", "\xf0\x9f\x98\x80!", "Paste \"?!\" ?1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bytes = "\x1b[200~" + c.Text + "\x1b[201~";
    EXPECT_EQ(Decode(bytes), std::vector<std::string>{c.Event});
    EXPECT_EQ(DecodeByteByByte(bytes), std::vector<std::string>{c.Event});
  }
}

TEST(KeyDecoder, PasteWithoutEndIsHandedOutAndEndedAfterAWhile) {
  TKeyDecoder d;
  d.Feed("\x1b[200~abc", 1000);
  d.Timeout(1030); // a short pause: the text so far is handed out, the paste goes on
  EXPECT_EQ(Drain(d), std::vector<std::string>{"Paste \"abc\" ..."});
  EXPECT_TRUE(d.InPaste());
  // Still inside the paste, so these bytes are text and not the Up key, although part of the paste
  // has already been handed out.
  d.Feed("\x1b[A", 1040);
  d.Timeout(1040 + quirks::kPasteGiveUpMs);
  // No end marker came, yet the piece after the long silence has no trailing dots: giving up
  // closes the paste as an end marker would.
  EXPECT_EQ(Drain(d), std::vector<std::string>{"Paste \"\\x1B[A\""});
  EXPECT_FALSE(d.InPaste());
  d.Feed("x", 3000);
  EXPECT_EQ(Drain(d), std::vector<std::string>{K(0x2D78)});
}

TEST(KeyDecoder, HugePasteComesInBoundedPieces) {
  TKeyDecoder d;
  d.Feed("\x1b[200~");
  const std::string chunk(10000, 'x');
  std::size_t total = 0;
  for (int i = 0; i < 30; ++i) {
    d.Feed(chunk);
    // Checked before the events are drained, so Feed itself has to cut full pieces off; waiting
    // for a reader would let the held bytes grow to 300000.
    EXPECT_LE(d.HeldBytes(), quirks::kPasteChunk);
    TTermEvent e;
    while (d.Next(e)) {
      ASSERT_EQ(e.What, TTermEvent::Kind::Paste);
      EXPECT_LE(e.Text.size(), quirks::kPasteChunk);
      total += e.Text.size();
    }
  }
  d.Feed("\x1b[201~");
  TTermEvent e;
  int last = 0;
  while (d.Next(e)) {
    total += e.Text.size();
    last += !e.More;
  }
  EXPECT_EQ(total, 300000u); // nothing lost
  EXPECT_EQ(last, 1);        // and the last piece says so
}

TEST(KeyDecoder, PasteInPiecesAlwaysGetsItsLastPiece) {
  // A pause hands out a piece; the end marker then ends the paste with an empty last piece.
  TKeyDecoder d;
  d.Feed("\x1b[200~ab\xe2\x82\xac", 0);
  d.Timeout(30);
  d.Feed("\x1b[201~", 40);
  EXPECT_EQ(Drain(d), (std::vector<std::string>{"Paste \"ab?\" ?1 ...", "Paste \"\""}));
  // Without a pause, one event and no empty one.
  d.Feed("\x1b[200~cd\x1b[201~", 50);
  d.Timeout(80);
  EXPECT_EQ(Drain(d), std::vector<std::string>{"Paste \"cd\""});
}

// ---- Mouse ----

struct TMouseCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Events;
};

// Builds an X10 report from zero-based coordinates. Each value travels as one byte offset by 32,
// and columns and rows count from 1, hence 33. Column 200 becomes byte 233, above the ASCII range,
// so the decoder must take it as a coordinate and not as UTF-8. Beyond 222 the sum no longer fits
// in a byte. Code 3 is a release, which doesn't say which button was let go.
std::string X10(int code, int x, int y) {
  return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(33 + x) +
         static_cast<char>(33 + y);
}

TEST(KeyDecoder, MouseReports) {
  // SGR coordinates count from 1, events from 0: 5;3 gives 4,2. The button number is a sum: 0 to 2
  // for left, middle and right, plus 4 for Shift, 8 for Alt, 16 for Ctrl, 32 for motion and 64 for
  // the wheel. So 18 is 2 + 16, right with Ctrl, and 13 is 1 + 4 + 8, middle with Shift and Alt.
  // The b value is the set of buttons held afterwards: a right press after a left one gives b3,
  // and releasing the left leaves b2.
  const std::vector<TMouseCase> cases = {
      {"SGR click", "\x1b[<0;5;3M\x1b[<0;5;3m", {"Down 4,2 b1 s00", "Up 4,2 b0 s00"}},
      {"SGR right click with Ctrl", "\x1b[<18;1;1M", {"Down 0,0 b2 s04"}},
      {"SGR middle with Shift+Alt", "\x1b[<13;2;2M", {"Down 1,1 b4 s0A"}},
      {"SGR drag",
       "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;2M\x1b[<0;3;2m",
       {"Down 0,0 b1 s00", "Move 1,0 b1 s00", "Move 2,1 b1 s00", "Up 2,1 b0 s00"}},
      {"SGR two buttons",
       "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
       {"Down 0,0 b1 s00", "Down 0,0 b3 s00", "Up 0,0 b2 s00"}},
      {"SGR wheel",
       "\x1b[<64;10;20M\x1b[<65;10;20M",
       {"Wheel 9,19 -1 b0 s00", "Wheel 9,19 +1 b0 s00"}},
      {"SGR horizontal wheel dropped", "\x1b[<66;1;1M", {}},
      {"SGR far beyond X10's reach", "\x1b[<0;250;80M", {"Down 249,79 b1 s00"}},
      {"SGR broken: zero coordinate", "\x1b[<0;0;1M", {}},
      {"SGR broken: two numbers", "\x1b[<0;1M", {}},
      {"SGR broken: wrong final", "\x1b[<0;1;1x", {}},
      {"X10 click", X10(0, 4, 2) + X10(3, 4, 2), {"Down 4,2 b1 s00", "Up 4,2 b0 s00"}},
      {"X10 drag",
       X10(0, 1, 1) + X10(32, 2, 1) + X10(3, 2, 1),
       {"Down 1,1 b1 s00", "Move 2,1 b1 s00", "Up 2,1 b0 s00"}},
      {"X10 wheel down", X10(65, 7, 7), {"Wheel 7,7 +1 b0 s00"}},
      {"X10 right with Ctrl", X10(2 + 16, 0, 0), {"Down 0,0 b2 s04"}},
      {"X10 high coordinates", X10(0, 200, 100), {"Down 200,100 b1 s00"}},
      {"X10 cut by a control byte", "\x1b[M \x03", {K(kbCtrlC, C)}},
  };
  for (const TMouseCase& c : cases) {
    EXPECT_EQ(Decode(c.Bytes), c.Events) << c.Name;
    // An X10 report has no final byte: three bytes follow ESC [ M, and the decoder must count them
    // across calls.
    EXPECT_EQ(DecodeByteByByte(c.Bytes), c.Events) << c.Name << " (byte by byte)";
  }
}

TEST(KeyDecoder, DoubleClickSameButtonSameCellInTime) {
  TKeyDecoder d;
  const std::string press = "\x1b[<0;5;5M", release = "\x1b[<0;5;5m";
  d.Feed(press + release, 1000);
  d.Feed(press + release, 1000 + quirks::kDoubleClickMs - 1);
  // Only 51 ms after the second press, yet not double: a double click uses up its presses, so a
  // triple click isn't reported as two doubles.
  d.Feed(press + release, 1000 + quirks::kDoubleClickMs + 50); // a third press starts anew
  d.Feed(press, 5000);                                         // too late
  d.Feed(release + "\x1b[<0;6;5M", 5100);                      // another cell
  d.Feed("\x1b[<0;6;5m\x1b[<2;6;5M", 5200);                    // another button
  const std::vector<std::string> got = Drain(d);
  const std::vector<std::string> want = {
      "Down 4,4 b1 s00", "Up 4,4 b0 s00", "Down 4,4 b1 s00 double", "Up 4,4 b0 s00",
      "Down 4,4 b1 s00", "Up 4,4 b0 s00", "Down 4,4 b1 s00",        "Up 4,4 b0 s00",
      "Down 5,4 b1 s00", "Up 5,4 b0 s00", "Down 5,4 b2 s00"};
  EXPECT_EQ(got, want);
}

TEST(KeyDecoder, MouseBetweenKeysDoesNotDisturbThem) {
  // The X10 bytes are space, quote and exclamation mark: 32 - 32 is the left button, 34 - 33 is
  // column 1 and 33 - 33 is row 0. Exactly these three are consumed, so c is a key again.
  EXPECT_EQ(Decode("a\x1b[<0;1;1Mb\x1b[M \"!c"),
            (std::vector<std::string>{K(0x1E61), "Down 0,0 b1 s00", K(0x3062), "Down 1,0 b1 s00",
                                      K(0x2E63)}));
}

} // namespace
} // namespace platform::test
