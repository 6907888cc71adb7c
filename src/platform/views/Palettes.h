#pragma once
// The palettes of the standard views. A view's palette maps its colour numbers onto entries of
// its owner's palette; windows and dialogs map onto the application palette, whose entries are
// attributes.

#include "platform/views/Views.h"

namespace platform::palettes {

// Application palettes (127 entries): 1 desktop, 2-7 menus and status line, 8-15 blue window,
// 16-23 cyan window, 24-31 gray window, 32-63 gray dialog, 64-95 blue dialog, 96-127 cyan dialog.
extern const TPalette AppColor;
extern const TPalette AppBlackWhite;
extern const TPalette AppMonochrome;

extern const TPalette BlueWindow, CyanWindow, GrayWindow; // 8 entries each
extern const TPalette GrayDialog, BlueDialog, CyanDialog; // 32 entries each
extern const TPalette Background, Frame, ScrollBar, Scroller, ListViewer, MenuView, StatusLine;
// A list viewer in a window (not a dialog): the window's text colours.
extern const TPalette WindowListViewer;
extern const TPalette StaticText, Label, Button, Cluster, InputLine, History, OutlineViewer;

} // namespace platform::palettes
