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
  // The limit is the file's own size: its text in memory may be longer (each LF becomes CR LF),
  // as it is in the workbench's windows, which take the same files.
  const platform::TTextForm form = platform::DecodeText(bytes, text);
  SetText(std::move(text));
  SetTitle(platform::FExpand(Path));
  SetOutputAsUtf8(form.Encoding == platform::TEncoding::Utf8);
  return true;
}

} // namespace bramol
