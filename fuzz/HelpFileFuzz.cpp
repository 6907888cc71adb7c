// libFuzzer target: any bytes as a help file; every topic of a file that opens is read. The file
// size and the checksum in the header are set to match the bytes after mutating, so that what
// follows the header (the index, the topic table, the topic records) is what gets fuzzed. The
// bytes go through a real file in the temporary folder, removed again after each input.

#include "FuzzTarget.h"
#include "platform/help/HelpFile.h"
#include "platform/help/HelpFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Put32At(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("bramol-helpfuzz-" + std::to_string(getpid()) + ".hlp"))
                                      .string();
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= platform::help::HeaderSize) {
    constexpr std::size_t kFileSize = 12, kChecksum = 16;
    Put32At(bytes, kFileSize, static_cast<std::uint32_t>(bytes.size()));
    Put32At(bytes, kChecksum,
            platform::help::Crc32(bytes.data() + platform::help::HeaderSize,
                                  bytes.size() - platform::help::HeaderSize));
  }
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  {
    platform::THelpFile help(std::make_unique<platform::TDosStream>(path, platform::stOpenRead));
    if (help.Valid())
      for (unsigned context : {0u, 1u, 7u, 0xFF01u, 2031u, 65535u})
        help.GetTopic(static_cast<std::uint16_t>(context));
  }
  std::remove(path.c_str());
  return 0;
}
