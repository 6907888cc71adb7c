#include "generator/OutputSink.h"

#include "platform/text/TextCodec.h"
#include "platform/text/TextFile.h"

#include <algorithm>

namespace bramol {

struct TFileSink::TImpl {
  platform::TSafeFileWriter File;
  bool Utf8 = true;
  bool Opened = false;
};

TFileSink::TFileSink(bool Utf8) : Impl(std::make_unique<TImpl>()) {
  Impl->Utf8 = Utf8;
}

TFileSink::~TFileSink() = default;

bool TFileSink::Open(const std::string& Path) {
  Impl->Opened = Impl->File.Open(Path);
  return Impl->Opened;
}

void TFileSink::Write(std::string_view Text) {
  if (!Impl->Opened) return;
  const bool plain = !Impl->Utf8 || std::all_of(Text.begin(), Text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  if (plain)
    Impl->File.Write(Text);
  else
    Impl->File.Write(platform::EncodeChars(Text, platform::TEncoding::Utf8));
}

bool TFileSink::Close() {
  if (!Impl->Opened) return false;
  Impl->Opened = false;
  return Impl->File.Commit();
}

bool TFileSink::Failed() const {
  return Impl->File.Failed();
}

std::string TFileSink::Error() const {
  return Impl->File.Error();
}

} // namespace bramol
