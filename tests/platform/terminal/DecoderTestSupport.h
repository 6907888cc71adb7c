#pragma once
// Shared helpers of the decoder tests: events as short readable strings.

#include "platform/terminal/EventText.h"
#include "platform/terminal/KeyDecoder.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::test {

inline std::string Describe(const TTermEvent& e) {
  return DescribeEvent(e);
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
