#include "platform/views/Palettes.h"

namespace platform::palettes {

namespace {
TPalette Bytes(std::initializer_list<int> v) {
  TPalette p;
  for (int b : v) p.push_back(static_cast<char>(b));
  return p;
}
TPalette Range(int first, int count) {
  TPalette p;
  for (int i = 0; i < count; ++i) p.push_back(static_cast<char>(first + i));
  return p;
}
// A dialog's 32 entries: frame passive, frame active, frame icon, scroll bar page, scroll bar
// controls, static text, label normal, label highlight, label shortcut, button normal, default,
// selected, disabled, shortcut, shadow, cluster normal, selected, shortcut, input normal,
// selected, arrows, history arrow, history sides, history bar page, history bar controls,
// list normal, list focused, list selected, list divider, information pane, cluster disabled,
// reserved.
TPalette Dialog(int frameHi, int bg, int fg, int hot, int panel) {
  int b = bg << 4;
  return Bytes({b | fg,  b | 0x0F, b | frameHi, 0x13, 0x13, b | fg, b | fg,   b | 0x0F,
                b | hot, 0x20,     0x2B,        0x2F, 0x78, 0x2E,   b,        0x30,
                0x3F,    0x3E,     0x1F,        0x2F, 0x1A, 0x20,   0x72,     0x31,
                0x31,    0x30,     0x2F,        0x3E, 0x31, panel,  b | 0x08, 0x00});
}
} // namespace

const TPalette AppColor = Bytes({0x71,                                            // desktop
                                 0x70, 0x78, 0x74, 0x20, 0x28, 0x24,              // menus
                                 0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00,  // blue window
                                 0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00,  // cyan window
                                 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00}) // gray window
                          + Dialog(0x0A, 0x7, 0x0, 0x0E, 0x13) +
                          Dialog(0x0A, 0x1, 0x0F, 0x0E, 0x30) + Dialog(0x0A, 0x3, 0x0, 0x0E, 0x13);

namespace {
// Black and white: every attribute becomes one of black, light gray or white, by brightness.
TPalette ToGray(const TPalette& p, bool mono) {
  TPalette r;
  for (char c : p) {
    int a = static_cast<unsigned char>(c);
    if (a == 0) {
      r.push_back(0);
      continue;
    }
    int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    bool lightBg = bg == 7 || bg == 3 || bg == 2 || bg == 6;
    int out = lightBg ? 0x70 : 0x07;
    if (fg & 0x08) out = lightBg ? 0x7F : 0x0F;
    if (mono) out = lightBg ? 0x70 : (fg & 0x08 ? 0x0F : 0x07);
    r.push_back(static_cast<char>(out));
  }
  return r;
}
} // namespace

const TPalette AppBlackWhite = ToGray(AppColor, false);
const TPalette AppMonochrome = ToGray(AppColor, true);

const TPalette BlueWindow = Range(8, 8);
const TPalette CyanWindow = Range(16, 8);
const TPalette GrayWindow = Range(24, 8);
const TPalette GrayDialog = Range(32, 32);
const TPalette BlueDialog = Range(64, 32);
const TPalette CyanDialog = Range(96, 32);

const TPalette Background = Bytes({1});
// passive frame, passive title, active frame, active title, icons
const TPalette Frame = Bytes({1, 1, 2, 2, 3});
// page, arrows, indicator
const TPalette ScrollBar = Bytes({4, 5, 5});
// normal, selected
const TPalette Scroller = Bytes({6, 7});
// active, inactive, focused, selected, divider
const TPalette ListViewer = Bytes({26, 26, 27, 28, 29});
// the same in a window: scroller normal, normal, scroller selected, selected, passive frame
const TPalette WindowListViewer = Bytes({6, 6, 7, 7, 1});
// normal, disabled, shortcut, selected, selected disabled, selected shortcut
const TPalette MenuView = Bytes({2, 3, 4, 5, 6, 7});
const TPalette StatusLine = Bytes({2, 3, 4, 5, 6, 7});
const TPalette StaticText = Bytes({6});
// normal, selected, shortcut, selected shortcut
const TPalette Label = Bytes({7, 8, 9, 9});
// normal, default, selected, disabled, shortcut x3, shadow
const TPalette Button = Bytes({10, 11, 12, 13, 14, 14, 14, 15});
// normal, selected, shortcut, selected shortcut, disabled
const TPalette Cluster = Bytes({16, 17, 18, 18, 31});
// passive, active, selected, arrows
const TPalette InputLine = Bytes({19, 19, 20, 21});
const TPalette History = Bytes({22, 23});
// normal, focused, selected, not expanded
const TPalette OutlineViewer = Bytes({6, 7, 3, 8});

} // namespace platform::palettes
