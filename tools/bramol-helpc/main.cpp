// bramol-helpc: compiles a help source (see platform/help/HelpCompiler.h) into a help file.
//
//   bramol-helpc SOURCE OUTPUT
//
// Errors go to standard error as SOURCE:LINE: MESSAGE. Exit status: 0 when the help file was
// written, 1 when the source has errors or the file cannot be written, 2 for usage errors and
// an unreadable source. The output replaces an older file only once it has been written whole.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/help/HelpCompiler.h"
#include "platform/text/TextFile.h"

using namespace platform;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bramol-helpc SOURCE OUTPUT\n");
    return 2;
  }
  const std::string source = argv[1], output = argv[2];
  std::string text;
  TReadResult r = ReadWholeFile(source, text, help::MaxFileSize * 4ull);
  if (r.Status != TReadStatus::Ok) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), r.Reason.c_str());
    return 2;
  }
  help::THelpData data;
  std::vector<help::TSourceError> errors;
  if (!help::CompileHelpSource(text, data, errors)) {
    for (const auto& e : errors) {
      if (e.Line > 0)
        std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.Line, e.Message.c_str());
      else
        std::fprintf(stderr, "%s: %s\n", source.c_str(), e.Message.c_str());
    }
    return 1;
  }
  std::string bytes, error;
  if (!help::WriteHelpData(data, bytes, error)) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
    return 1;
  }
  TSafeFileWriter out;
  if (!out.Open(output) || !out.Write(bytes) || !out.Commit()) {
    std::fprintf(stderr, "bramol-helpc: %s\n", out.Error().c_str());
    return 1;
  }
  return 0;
}
