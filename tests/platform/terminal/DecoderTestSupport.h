#pragma once
// Shared helpers of the decoder tests: events as short readable strings.

#include "platform/terminal/KeyDecoder.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform::test {

inline std::string Describe(const TTermEvent& e) {
  char buf[96];
  switch (e.What) {
  case TTermEvent::Kind::Key:
    std::snprintf(buf, sizeof buf, "Key %04X s%02X", e.KeyCode, e.ShiftState);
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
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b < 0x7F && c != '\\') {
        s.push_back(c);
      } else {
        std::snprintf(buf, sizeof buf, "\\x%02X", b);
        s += buf;
      }
    }
    return s + "\"";
  }
  case TTermEvent::Kind::Resize:
    return "Resize";
  case TTermEvent::Kind::None:
    break;
  }
  return "None";
}

inline std::vector<std::string> Drain(TKeyDecoder& d) {
  std::vector<std::string> out;
  TTermEvent e;
  while (d.Next(e)) out.push_back(Describe(e));
  return out;
}

// All bytes in one burst, then the "no more bytes" signal.
inline std::vector<std::string> Decode(std::string_view bytes, std::int64_t now = 0) {
  TKeyDecoder d;
  d.Feed(bytes, now);
  d.Timeout(now);
  return Drain(d);
}

// One byte at a time, as a slow line would deliver them (no timeout in between).
inline std::vector<std::string> DecodeByteByByte(std::string_view bytes) {
  TKeyDecoder d;
  for (char c : bytes) d.Feed(std::string_view(&c, 1));
  d.Timeout();
  return Drain(d);
}

} // namespace platform::test
