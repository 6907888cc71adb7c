// libFuzzer target: any bytes through the key decoder, in pieces, with timeouts between them.

#include "FuzzTarget.h"
#include "platform/terminal/KeyDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TKeyDecoder decoder;
  platform::TTermEvent event;
  std::int64_t now = 0;
  for (std::size_t at = 0; at < size;) {
    // The first byte of each piece says how long the piece is and whether a timeout follows.
    const std::size_t length = 1 + data[at] % 16;
    const bool timeout = data[at] & 0x80;
    ++at;
    const std::size_t take = length < size - at ? length : size - at;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), take), now += 7);
    at += take;
    if (timeout) decoder.Timeout(now += 30);
    while (decoder.Next(event)) {
    }
    if (decoder.HeldBytes() > (1u << 17)) std::abort();
  }
  decoder.Timeout(now + 2000);
  while (decoder.Next(event)) {
  }
  return 0;
}
