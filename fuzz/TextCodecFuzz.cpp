// libFuzzer target: any file through the text codec; what is decoded must encode back to the
// same bytes when the file has one kind of line end.

#include "platform/text/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::string buffer;
  const platform::TTextForm form = platform::DecodeText(file, buffer);
  const bool crlf = file.find("\r\n") != std::string_view::npos;
  bool bareLf = false;
  for (std::size_t i = 0; i < size; ++i)
    if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r')) bareLf = true;
  if (!(crlf && bareLf) && platform::EncodeText(buffer, form) != file) std::abort();
  return 0;
}
