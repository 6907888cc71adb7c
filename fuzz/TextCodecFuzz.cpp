// libFuzzer target: any file through the text codec; what is decoded must encode back to the
// same bytes when the file has one kind of line end, and any buffer text, encoded in any form,
// must decode back to itself where the form can hold it.

#include "FuzzTarget.h"
#include "platform/text/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The kinds of line end in a file: bit 0 CR LF, bit 1 a lone LF, bit 2 a lone CR.
int LineEndKinds(std::string_view file) {
  int kinds = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
      kinds |= 1;
      ++i;
    } else if (file[i] == '\n') {
      kinds |= 2;
    } else if (file[i] == '\r') {
      kinds |= 4;
    }
  }
  return kinds;
}

// A buffer text as the editor holds it: every CR and LF made part of a CR LF pair.
std::string BufferText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      out += "\r\n";
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::string buffer;
  const TTextForm form = DecodeText(file, buffer);
  const int kinds = LineEndKinds(file);
  if ((kinds & (kinds - 1)) == 0 && EncodeText(buffer, form) != file) std::abort();

  // Encoded, then decoded: the same buffer. Raw bytes come back as they are unless they happen
  // to be UTF-8 of CP437 characters (then they decode as such), and a byte order mark in front
  // of raw text is text; so the check takes UTF-8 always and raw only when it stays raw.
  const std::string text = BufferText(file);
  for (const TLineEnds ends : {TLineEnds::CrLf, TLineEnds::Lf, TLineEnds::Cr}) {
    for (const bool bom : {false, true}) {
      std::string back;
      const TTextForm utf8{TEncoding::Utf8, ends, bom};
      const TTextForm got = DecodeText(EncodeText(text, utf8), back);
      const bool lines = text.find('\n') != std::string::npos;
      if (got.Encoding != TEncoding::Utf8 || got.Bom != bom || back != text ||
          (lines && got.LineEnds != ends))
        std::abort();
      const TTextForm raw{TEncoding::Cp437, ends, false};
      const std::string rawFile = EncodeText(text, raw);
      const TTextForm again = DecodeText(rawFile, back);
      if (again.Encoding == TEncoding::Cp437 && back != text) std::abort();
    }
  }
  return 0;
}
