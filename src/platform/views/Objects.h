#pragma once
// Geometry, draw buffers, events, command numbers and command sets of the view layer.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/Backend.h"
#include "platform/terminal/Keys.h"

namespace platform {

struct TPoint {
  int x = 0, y = 0;
  bool operator==(const TPoint&) const = default;
  TPoint operator+(const TPoint& p) const { return {x + p.x, y + p.y}; }
  TPoint operator-(const TPoint& p) const { return {x - p.x, y - p.y}; }
  TPoint& operator+=(const TPoint& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  TPoint& operator-=(const TPoint& p) {
    x -= p.x;
    y -= p.y;
    return *this;
  }
};

// A rectangle with its right and bottom edges exclusive: A is the top-left cell, B is one past the
// bottom-right cell.
struct TRect {
  TPoint a, b;
  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}
  void Assign(int ax, int ay, int bx, int by) {
    a = {ax, ay};
    b = {bx, by};
  }
  void Move(int dx, int dy) {
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
  }
  void Grow(int dx, int dy) {
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
  }
  void Intersect(const TRect& r); // becomes empty (a == b) when they do not meet
  void Union(const TRect& r);
  bool Contains(TPoint p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  bool operator==(const TRect&) const = default;
};

// Attributes: low byte of a colour pair is the normal attribute, high byte the highlighted one.
using TAttrPair = std::uint16_t;

// One line of cells to be written by a view.
class TDrawBuffer {
public:
  static constexpr int MaxWidth = 512;
  // Fills count cells from indent with c (0 keeps the characters) and attr (0 keeps attributes).
  void MoveChar(int indent, char c, std::uint8_t attr, int count);
  // Copies a string; returns the number of cells written.
  int MoveStr(int indent, std::string_view str, std::uint8_t attr);
  // Copies a string whose ~...~ parts are written in the high byte of attrs; returns cells written.
  int MoveCStr(int indent, std::string_view str, TAttrPair attrs);
  void MoveBuf(int indent, const TCell* cells, int count);
  void MoveBuf(int indent, std::string_view chars, std::uint8_t attr) {
    MoveStr(indent, chars, attr);
  }
  void PutChar(int indent, char c);
  void PutAttribute(int indent, std::uint8_t attr);
  const TCell* Data() const { return cells_.data(); }
  TCell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }
  const TCell& operator[](int i) const { return cells_[static_cast<std::size_t>(i)]; }

private:
  std::array<TCell, MaxWidth> cells_{};
};

// Length of a string without its tildes.
int CStrLen(std::string_view s);
// The hot letter (upper case) of a ~x~ string, or 0.
char HotKey(std::string_view s);
// The letter of an Alt+letter key code, or 0. kbAltSpace gives the menu character 240.
char GetAltChar(TKeyCode keyCode);
// The Alt+letter key code of a letter, or 0.
TKeyCode GetAltCode(char c);
char UpCase(char c);

// ---- Events ----
enum : std::uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evKeyDown = 0x0010,
  evMouseWheel = 0x0020,
  evPaste = 0x0040, // a whole paste, for the focused view when its EventMask asks for it
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  evMouse = 0x002F,
  evKeyboard = 0x0010,
  evMessage = 0xFF00,
  evAll = 0xFFFF,
  PositionalEvents = evMouse,
  FocusedEvents = evKeyboard | evCommand | evPaste,
};

class TView;

struct TEvent {
  std::uint16_t What = evNothing;
  struct {
    TPoint Where;             // global cell
    std::uint8_t Buttons = 0; // mb* bits: those held (evMouseUp: those still held after it)
    // evMouseUp: the mb* bits that this release let go; the release that ends a click (none
    // held after it) names every button that the click held.
    std::uint8_t Released = 0;
    bool Double = false;
    int Wheel = 0; // evMouseWheel: -1 up, +1 down
  } Mouse;
  struct {
    TKeyCode KeyCode = 0;
    std::uint8_t CharCode() const { return static_cast<std::uint8_t>(KeyCode & 0xFF); }
    std::uint8_t ScanCode() const { return static_cast<std::uint8_t>(KeyCode >> 8); }
    std::uint8_t ShiftState = 0;
    char32_t Char = 0; // a typed character without a code page 437 form (KeyCode 0)
  } KeyDown;
  struct {
    // evPaste: the pasted text (code page 437, line ends as CR), held by the program while the
    // event is handled.
    const std::string* Text = nullptr;
    std::uint32_t Replaced = 0; // characters without a CP437 form, each given as '?'
    bool TooLong = false;       // longer than any view takes: Text holds only its start
  } Paste;
  struct {
    std::uint16_t Command = 0;
    void* InfoPtr = nullptr;
    long InfoLong = 0;
  } Message;
};

// ---- Commands ----
enum : std::uint16_t {
  cmValid = 0,
  cmQuit = 1,
  cmError = 2,
  cmMenu = 3,
  cmClose = 4,
  cmZoom = 5,
  cmResize = 6,
  cmNext = 7,
  cmPrev = 8,
  cmHelp = 9,
  cmOK = 10,
  cmCancel = 11,
  cmYes = 12,
  cmNo = 13,
  cmDefault = 14,
  cmCut = 20,
  cmCopy = 21,
  cmPaste = 22,
  cmUndo = 23,
  cmClear = 24,
  cmTile = 25,
  cmCascade = 26,
  cmNew = 30,
  cmOpen = 31,
  cmSave = 32,
  cmSaveAs = 33,
  cmSaveAll = 34,
  cmChangeDir = 35,
  cmDosShell = 36,
  cmCloseAll = 37,
  // Broadcasts.
  cmReceivedFocus = 50,
  cmReleasedFocus = 51,
  cmCommandSetChanged = 52,
  cmScrollBarChanged = 53,
  cmScrollBarClicked = 54,
  cmSelectWindowNum = 55,
  cmListItemSelected = 56,
  cmRecordHistory = 60,
  cmGrabDefault = 61,
  cmReleaseDefault = 62,
  // Editor commands (reserved for the edit windows).
  cmFind = 82,
  cmReplace = 83,
  cmSearchAgain = 84,
};

// Help contexts.
enum : std::uint16_t {
  hcNoContext = 0,
  hcDragging = 1,
  hcNew = 0xFF01,
  hcOpen = 0xFF02,
  hcSave = 0xFF03,
  hcSaveAs = 0xFF04,
  hcSaveAll = 0xFF05,
  hcChangeDir = 0xFF06,
  hcDosShell = 0xFF07,
  hcExit = 0xFF08,
  hcUndo = 0xFF10,
  hcCut = 0xFF11,
  hcCopy = 0xFF12,
  hcPaste = 0xFF13,
  hcClear = 0xFF14,
  hcTile = 0xFF20,
  hcCascade = 0xFF21,
  hcCloseAll = 0xFF22,
  hcResize = 0xFF23,
  hcZoom = 0xFF24,
  hcNext = 0xFF25,
  hcPrev = 0xFF26,
  hcClose = 0xFF27,
};

// A set of the command numbers 0..255, 32 bytes. Commands above 255 are always enabled.
class TCommandSet {
public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<int> commands) {
    for (int c : commands) EnableCmd(c);
  }
  bool Has(int cmd) const {
    return cmd < 0 || cmd > 255 || (bits_[static_cast<std::size_t>(cmd) >> 3] & (1u << (cmd & 7)));
  }
  bool Contains(int cmd) const { return Has(cmd); }
  void EnableCmd(int cmd) {
    if (cmd >= 0 && cmd <= 255)
      bits_[static_cast<std::size_t>(cmd) >> 3] |= std::uint8_t(1u << (cmd & 7));
  }
  void DisableCmd(int cmd) {
    if (cmd >= 0 && cmd <= 255)
      bits_[static_cast<std::size_t>(cmd) >> 3] &= std::uint8_t(~(1u << (cmd & 7)));
  }
  void EnableCmd(const TCommandSet& s) {
    for (std::size_t i = 0; i < 32; ++i) bits_[i] |= s.bits_[i];
  }
  void DisableCmd(const TCommandSet& s) {
    for (std::size_t i = 0; i < 32; ++i) bits_[i] &= std::uint8_t(~s.bits_[i]);
  }
  bool IsEmpty() const {
    for (auto b : bits_)
      if (b) return false;
    return true;
  }
  TCommandSet& operator+=(int cmd) {
    EnableCmd(cmd);
    return *this;
  }
  TCommandSet& operator-=(int cmd) {
    DisableCmd(cmd);
    return *this;
  }
  TCommandSet& operator+=(const TCommandSet& s) {
    EnableCmd(s);
    return *this;
  }
  TCommandSet& operator-=(const TCommandSet& s) {
    DisableCmd(s);
    return *this;
  }
  friend TCommandSet operator+(TCommandSet s, int cmd) { return s += cmd; }
  friend TCommandSet operator-(TCommandSet s, int cmd) { return s -= cmd; }
  friend TCommandSet operator+(TCommandSet s, const TCommandSet& t) { return s += t; }
  friend TCommandSet operator-(TCommandSet s, const TCommandSet& t) { return s -= t; }
  friend TCommandSet operator&(TCommandSet s, const TCommandSet& t) {
    for (std::size_t i = 0; i < 32; ++i) s.bits_[i] &= t.bits_[i];
    return s;
  }
  bool operator==(const TCommandSet&) const = default;
  static constexpr std::size_t ByteSize = 32;

private:
  std::array<std::uint8_t, 32> bits_{};
};

// Code page 437 characters used for drawing.
namespace cp437 {
constexpr char Shade1 = '\xB0', Shade2 = '\xB1', Shade3 = '\xB2', Block = '\xDB';
constexpr char HLine = '\xC4', VLine = '\xB3', TopLeft = '\xDA', TopRight = '\xBF',
               BotLeft = '\xC0', BotRight = '\xD9', TeeLeft = '\xC3', TeeRight = '\xB4',
               TeeDown = '\xC2', TeeUp = '\xC1';
constexpr char DHLine = '\xCD', DVLine = '\xBA', DTopLeft = '\xC9', DTopRight = '\xBB',
               DBotLeft = '\xC8', DBotRight = '\xBC';
constexpr char Square = '\xFE', UpArrow = '\x18', UpDown = '\x12', ArrowUp = '\x1E',
               ArrowDown = '\x1F', ArrowLeft = '\x11', ArrowRight = '\x10', HalfLow = '\xDC',
               HalfHigh = '\xDF', Bullet = '\x07', Menu = '\xF0';
} // namespace cp437

} // namespace platform
