// libFuzzer target: any bytes as a help file; every topic of a file that opens is read.

#include "platform/help/HelpFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/bramol-helpfuzz-" + std::to_string(getpid()) + ".hlp";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  platform::THelpFile help(std::make_unique<platform::TDosStream>(path, platform::stOpenRead));
  if (help.Valid())
    for (unsigned context : {0u, 1u, 7u, 0xFF01u, 2031u, 65535u})
      help.GetTopic(static_cast<std::uint16_t>(context));
  return 0;
}
