#include "generator/GrammarFile.h"

#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextFile.h"

namespace bramol {

bool TFileGrammar::Load(const std::string& Path) {
  std::string bytes;
  const platform::TReadResult read = platform::ReadWholeFile(Path, bytes, MaxFileSize);
  if (read.Status != platform::TReadStatus::Ok) {
    LoadError = Path + ": " + read.Reason;
    return false;
  }
  std::string text;
  const platform::TTextForm form = platform::DecodeText(bytes, text);
  if (text.size() > MaxFileSize) {
    LoadError = Path + ": file too large";
    return false;
  }
  SetText(std::move(text));
  SetTitle(platform::FExpand(Path));
  SetOutputAsUtf8(form.Encoding == platform::TEncoding::Utf8);
  return true;
}

} // namespace bramol
