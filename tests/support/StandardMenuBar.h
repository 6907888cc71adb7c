#pragma once
// The menu bar of the test applications: File, Edit and Window with the standard entries.

#include <memory>

#include "platform/views/Menus.h"

namespace platform::test {

inline std::unique_ptr<TMenuBar> StandardMenuBar(const TRect& extent) {
  TRect r = extent;
  r.b.y = r.a.y + 1;
  return std::make_unique<TMenuBar>(
      r,
      NewMenu(NewSubMenu("~F~ile", 8, NewMenu(StdFileMenuItems()),
                         NewSubMenu("~E~dit", 9, NewMenu(StdEditMenuItems()),
                                    NewSubMenu("~W~indow", 1060, NewMenu(StdWindowMenuItems()))))));
}

} // namespace platform::test
