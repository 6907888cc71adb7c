#pragma once
// Everything the terminal layer knows about what real terminals send and accept, in one place,
// each with the reason it is there. The decoder, the writer and the backend read these tables
// and constants; nothing else in the layer knows a terminal by its bytes.

#include "platform/terminal/Keys.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::quirks {

// ---- Timing ---------------------------------------------------------------------------------

// A lone ESC is the Esc key only once nothing followed it for this long. Terminals send a whole
// key sequence (and Alt+key, which is ESC + key) in one write, so locally 25 ms is plenty, and
// it keeps Esc feeling instant. Esc is never held as an Alt prefix waiting for a second key.
inline constexpr int kEscTimeoutMs = 25;

// A second press of the same button on the same cell within this time is a double click
// (the classic PC mouse driver's default).
inline constexpr int kDoubleClickMs = 400;

// A bracketed paste whose end marker does not come for this long is ended by force, so a lost
// marker (a terminal killed mid-paste, line noise) cannot turn every later key into pasted text.
inline constexpr int kPasteGiveUpMs = 1000;

// ---- Bounds ---------------------------------------------------------------------------------

// No key or mouse sequence we know has more parameter bytes than this; a longer one is read to
// its final byte and dropped whole, so garbage can neither grow the decoder nor leak characters.
inline constexpr std::size_t kMaxSequence = 32;

// Pasted text is handed out in pieces of at most this many bytes, so a huge paste (or a paste
// start followed by endless bytes) never grows the decoder without bound. Nothing is lost: the
// pieces arrive as consecutive Paste events.
inline constexpr std::size_t kPasteChunk = 1 << 16;

// ---- Keys with names ------------------------------------------------------------------------

enum TNamedKey : std::uint8_t {
  nkNone,
  nkUp,
  nkDown,
  nkRight,
  nkLeft,
  nkHome,
  nkEnd,
  nkPgUp,
  nkPgDn,
  nkIns,
  nkDel,
  nkF1,
  nkF2,
  nkF3,
  nkF4,
  nkF5,
  nkF6,
  nkF7,
  nkF8,
  nkF9,
  nkF10,
  nkF11,
  nkF12,
  nkShiftTab,
  nkEnter,
  nkBegin,
  nkCount
};

// The PC code of a named key by modifier. 0: the PC keyboard has no code of its own for that
// combination, and the plain code is sent with the modifier in ShiftState (Shift+arrows are
// the arrow's code with kbLeftShift set, as the BIOS reports them).
struct TKeyCodes {
  TKeyCode Plain, Shift, Ctrl, Alt;
};

inline constexpr TKeyCodes kNamedKeys[nkCount] = {
    /* nkNone     */ {0, 0, 0, 0},
    /* nkUp       */ {kbUp, 0, kbCtrlUp, 0},
    /* nkDown     */ {kbDown, 0, kbCtrlDown, 0},
    /* nkRight    */ {kbRight, 0, kbCtrlRight, 0},
    /* nkLeft     */ {kbLeft, 0, kbCtrlLeft, 0},
    /* nkHome     */ {kbHome, 0, kbCtrlHome, 0},
    /* nkEnd      */ {kbEnd, 0, kbCtrlEnd, 0},
    /* nkPgUp     */ {kbPgUp, 0, kbCtrlPgUp, 0},
    /* nkPgDn     */ {kbPgDn, 0, kbCtrlPgDn, 0},
    /* nkIns      */ {kbIns, kbShiftIns, kbCtrlIns, 0},
    /* nkDel      */ {kbDel, kbShiftDel, kbCtrlDel, 0},
    /* nkF1       */ {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
    /* nkF2       */ {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    /* nkF3       */ {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
    /* nkF4       */ {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    /* nkF5       */ {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
    /* nkF6       */ {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    /* nkF7       */ {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
    /* nkF8       */ {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    /* nkF9       */ {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
    /* nkF10      */ {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    /* nkF11      */ {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
    /* nkF12      */ {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
    /* nkShiftTab */ {kbShiftTab, 0, 0, 0},
    /* nkEnter    */ {kbEnter, 0, kbCtrlEnter, 0},
    /* nkBegin    */ {0, 0, 0, 0}, // keypad 5 without NumLock: no PC code, dropped
};

// Modifier bits as xterm encodes them in a parameter (the parameter is 1 + these bits).
enum : int { modShift = 1, modAlt = 2, modCtrl = 4, modMeta = 8 };

// `CSI n ~` and `CSI n ; m ~`: the VT220 editing-key numbers as xterm, tmux, rxvt and the
// linux console send them.
struct TTildeKey {
  int Number;
  TNamedKey Key;
};
inline constexpr TTildeKey kTildeKeys[] = {
    {1, nkHome},                           // tmux and the linux console send Home as `CSI 1 ~`
    {2, nkIns},  {3, nkDel},  {4, nkEnd},  // tmux and the linux console send End as `CSI 4 ~`
    {5, nkPgUp}, {6, nkPgDn}, {7, nkHome}, // rxvt
    {8, nkEnd},                            // rxvt
    {11, nkF1},  {12, nkF2},  {13, nkF3},  {14, nkF4}, // rxvt and old xterm F1..F4
    {15, nkF5},  {17, nkF6},  {18, nkF7},  {19, nkF8},
    {20, nkF9},  {21, nkF10}, {23, nkF11}, {24, nkF12},
};

// Bracketed paste markers: `CSI 200 ~` starts a paste, `CSI 201 ~` ends it.
inline constexpr int kPasteStart = 200;
inline constexpr int kPasteEnd = 201;
inline constexpr std::string_view kPasteEndMarker = "\x1b[201~";

// `CSI [params] X` and `SS3 [modifier] X` with a letter final: cursor keys, Home/End, F1..F4.
// The same final means the same key after CSI and after SS3: xterm sends SS3 in application
// cursor mode and CSI otherwise, tmux sends `ESC O A` for Up, other terminals `ESC O H` for Home.
struct TFinalKey {
  char Final;
  TNamedKey Key;
  int Modifiers; // implied modifiers (rxvt's lower-case finals)
};
inline constexpr TFinalKey kCsiFinals[] = {
    {'A', nkUp, 0},
    {'B', nkDown, 0},
    {'C', nkRight, 0},
    {'D', nkLeft, 0},
    {'H', nkHome, 0},
    {'F', nkEnd, 0},
    {'E', nkBegin, 0},
    {'P', nkF1, 0},
    {'Q', nkF2, 0},
    {'R', nkF3, 0},
    {'S', nkF4, 0},
    {'Z', nkShiftTab, modShift}, // back tab
    // rxvt sends Shift+arrows as `CSI a`..`CSI d`.
    {'a', nkUp, modShift},
    {'b', nkDown, modShift},
    {'c', nkRight, modShift},
    {'d', nkLeft, modShift},
};
inline constexpr TFinalKey kSs3Finals[] = {
    {'A', nkUp, 0},
    {'B', nkDown, 0},
    {'C', nkRight, 0},
    {'D', nkLeft, 0},
    {'H', nkHome, 0},
    {'F', nkEnd, 0},
    {'E', nkBegin, 0},
    {'P', nkF1, 0},
    {'Q', nkF2, 0},
    {'R', nkF3, 0},
    {'S', nkF4, 0},
    {'M', nkEnter, 0}, // keypad Enter in application keypad mode
    // rxvt sends Ctrl+arrows as `SS3 a`..`SS3 d`.
    {'a', nkUp, modCtrl},
    {'b', nkDown, modCtrl},
    {'c', nkRight, modCtrl},
    {'d', nkLeft, modCtrl},
};

// Application keypad (`SS3 j`..`SS3 y`): the characters of the keypad keys. The gray + and -
// have PC codes of their own.
struct TKeypadChar {
  char Final;
  char Ch;
};
inline constexpr TKeypadChar kSs3Keypad[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'},
    {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// rxvt marks modifiers on the editing keys with the final byte instead of a parameter:
// `CSI 2 $` Shift+Ins, `CSI 3 ^` Ctrl+Del, `CSI 3 @` Ctrl+Shift+Del. '$' is an intermediate
// byte in the standard grammar; the decoder takes it as a final because no reply we could
// receive uses it (we never send the requests whose replies do).
struct TRxvtFinal {
  char Final;
  int Modifiers;
};
inline constexpr TRxvtFinal kRxvtFinals[] = {
    {'$', modShift}, {'^', modCtrl}, {'@', modCtrl | modShift}};

// The linux console sends F1..F5 as `CSI [ A`..`CSI [ E`.
inline constexpr char kLinuxFnFirst = 'A';
inline constexpr char kLinuxFnLast = 'E';

// A cursor position report `CSI row ; col R` looks like F3 with modifiers (`CSI 1 ; 3 R` is
// Alt+F3 from xterm and tmux). We never ask for a position, so a report can only be a late
// answer to somebody else's query: a sequence ending in R whose first parameter is not 1 is
// taken as such a report and ignored. A report for row 1 cannot be told from a modified F3;
// that is the price of never depending on the terminal answering.
inline constexpr int kModifiedKeyFirstParam = 1;

// ---- Mouse ----------------------------------------------------------------------------------

// Button byte of xterm mouse reports (SGR 1006 and X10): low two bits the button (0 left,
// 1 middle, 2 right, 3 release in X10), +4 Shift, +8 Alt, +16 Ctrl, +32 motion, +64 wheel.
enum : int {
  mouseButtonMask = 3,
  mouseShift = 4,
  mouseAlt = 8,
  mouseCtrl = 16,
  mouseMotion = 32,
  mouseWheel = 64,
  mouseX10Offset = 32,
  mouseX10CoordOffset = 33
};

// ---- Output ---------------------------------------------------------------------------------

// Taking the terminal: alternate screen, cursor hidden until a screen asks for it, mouse
// reports for clicks (1000), drags (1002) in SGR form (1006, no 223-column limit), bracketed
// paste (2004), autowrap on. They are sent whatever TERM says: terminals that do not know a
// mode ignore it, and terminfo entries often leave out the mouse and paste modes.
inline constexpr std::string_view kEnterModes =
    "\x1b[?1049h\x1b[?7h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";

// Giving it back, in the reverse order: colours, modes, default cursor shape, visible cursor,
// main screen.
inline constexpr std::string_view kLeaveModes =
    "\x1b[0m\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0 q\x1b[?25h\x1b[?1049l";

// Cursor shapes (DECSCUSR): blinking underline for insert mode, blinking block for overwrite,
// as the PC showed them. Terminals without DECSCUSR ignore the sequence.
inline constexpr std::string_view kCursorUnderline = "\x1b[3 q";
inline constexpr std::string_view kCursorBlock = "\x1b[1 q";

// PC colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4). Bright colours use
// 90..97 / 100..107 rather than bold, which some terminals also show as a heavier font; PC
// attribute bit 7 is a bright background, never blinking.
inline constexpr std::uint8_t kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// After a character is written in the last column the terminal holds the cursor there with a
// pending wrap, which terminals resolve differently; the writer forgets the cursor's column then
// and ends the wrap with CR or an absolute move before anything else moves the cursor.

// The writer sends only what xterm, tmux and the Linux console all know: CUP, CUU, CUD, CUF,
// CUB, CHA, VPA, RI, CR, LF, BS, ICH, DCH, IL, DL, ECH, EL and the SGR colours. Not REP (the Linux
// console lacks it), not left and right margins (DECSLRM: tmux and the console lack it), so a
// shift within part of a row is two shifts of the whole row; not the DEC line-drawing set (the
// console ignores it in UTF-8 mode); not DECSC/DECRC (the alternate screen switch saves and
// restores the shell's cursor the same way, and terminals differ in whether the two share one
// saved position: the shell's cursor could come back misplaced).

// Cells that ECH, EL, ICH, DCH, IL and DL blank take the background colour set (background colour
// erase, in all three): the writer sets its colours before it blanks cells and counts the cells
// so blanked as spaces in those colours.

// A blank shows only its background colour: the writer leaves a blank whose foreground alone
// differs, except under the cursor, whose block (xterm, tmux) or underline (the console) takes
// the cell's foreground. Only a terminal's own reverse video (a mouse selection, the console's
// mouse pointer) would show that foreground for a moment.

// After IL and DL xterm puts the cursor in the first column, tmux and the console keep it: the
// writer forgets the column.
inline constexpr bool kLineShiftKeepsColumn = false;

// In raw mode (no output processing) LF moves down one row and keeps the column: the shortest
// move down. On the last row it would scroll the screen, as RI (ESC M) would on the first, so
// both serve only for moves within the screen.

} // namespace platform::quirks
