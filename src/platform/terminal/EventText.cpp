/*
 * Turns one terminal event into a line of text, with the format chosen by the event's kind. Kinds
 * with a few numbers are printed into a fixed buffer, while a paste grows a string because its
 * text can be of any length.
 */
#include "platform/terminal/EventText.h"

#include <cstdio>

namespace platform {

std::string DescribeEvent(const TTermEvent& e) {
  char buf[96];
  switch (e.What) {
  case TTermEvent::Kind::Key:
    std::snprintf(buf, sizeof buf, "Key %04X s%02X", e.KeyCode, e.ShiftState);
    if (e.Char != 0) {
      std::string s = buf;
      // The first part is copied out before buf is used again. KeyCode 0 with Char 0x20AC gives
      // "Key 0000 s00 U+20AC".
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(e.Char));
      return s + buf;
    }
    return buf;
  case TTermEvent::Kind::MouseDown:
  case TTermEvent::Kind::MouseUp:
  case TTermEvent::Kind::MouseMove: {
    const char* name = e.What == TTermEvent::Kind::MouseDown ? "Down"
                       : e.What == TTermEvent::Kind::MouseUp ? "Up"
                                                             : "Move";
    std::snprintf(buf, sizeof buf, "%s %d,%d b%d s%02X%s", name, e.X, e.Y, e.Buttons, e.ShiftState,
                  e.Double ? " double" : "");
    return buf;
  }
  case TTermEvent::Kind::MouseWheel:
    std::snprintf(buf, sizeof buf, "Wheel %d,%d %+d b%d s%02X", e.X, e.Y, e.WheelDelta, e.Buttons,
                  e.ShiftState);
    return buf;
  case TTermEvent::Kind::Paste: {
    std::string s = "Paste \"";
    for (char c : e.Text) {
      // Where char is signed, byte 0xE9 would otherwise print as \xFFFFFFE9.
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b < 0x7F && c != '\\') {
        s.push_back(c);
      } else {
        std::snprintf(buf, sizeof buf, "\\x%02X", b);
        s += buf;
      }
    }
    s += "\"";
    // Replaced is the decoder's count of characters it turned into '?'.
    if (e.Replaced != 0) s += " ?" + std::to_string(e.Replaced);
    if (e.More) s += " ...";
    return s;
  }
  case TTermEvent::Kind::Resize:
    return "Resize";
  case TTermEvent::Kind::HangUp:
    std::snprintf(buf, sizeof buf, "HangUp %d", e.Signal);
    return buf;
  case TTermEvent::Kind::None:
    break;
  }
  return "None";
}

} // namespace platform
