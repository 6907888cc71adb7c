/*
 * Builds command and broadcast events, and tells typed text from other keys.
 */
#pragma once
// What the dialog controls share about events.

#include "platform/views/Objects.h"

namespace platform {

inline TEvent CommandEvent(std::uint16_t what, std::uint16_t command, void* info = nullptr) {
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = info;
  return e;
}
inline bool IsPrintable(const TEvent& e) {
  std::uint8_t c = e.KeyDown.CharCode();
  // Control characters, DEL (127) and keys held with Ctrl or Alt are not text.
  return c >= 32 && c != 127 && (e.KeyDown.ShiftState & (kbCtrlShift | kbAltShift)) == 0;
}

} // namespace platform
