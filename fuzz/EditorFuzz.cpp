// libFuzzer target: the editor's operations, and its files. The input is a start text length and
// then pairs of bytes, each an operation (fuzz/EditorOps.h); after every one the text fits the
// buffer, the cursor and selection are inside it and the modified mark is right, and at the end
// undoing everything gives back the exact start text. Then the whole input is a file: a file
// editor loads it from a real file in a temporary folder, takes the same operations, saves, and
// a second file editor loads what was saved: the same text, and the file holds it.

#include "FuzzTarget.h"
#include "fuzz/EditorOps.h"
#include "platform/editor/FileEditor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The temporary folder of this process, emptied after every input and removed at the end.
struct TFuzzFolder {
  fs::path Path = fs::temp_directory_path() / ("bramol-editfuzz-" + std::to_string(getpid()));
  TFuzzFolder() { fs::create_directories(Path); }
  ~TFuzzFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  void Empty() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Path, ec)) fs::remove_all(e.path(), ec);
  }
};

void ThroughAFile(const std::uint8_t* data, std::size_t size, std::size_t steps) {
  static const TFuzzFolder folder;
  const std::string path = (folder.Path / "FUZZ.GRM").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  using namespace platform;
  {
    TFileEditor ed(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, path);
    if (ed.Valid(cmValid)) {
      for (std::size_t i = 0; i < steps; ++i)
        test::ApplyEditorOp(ed, data[2 + 2 * i], data[3 + 2 * i]);
      const std::string text = ed.Text();
      if (!ed.SaveFile()) std::abort();
      if (!ed.FileHoldsText()) std::abort();
      TFileEditor again(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, path);
      if (!again.Valid(cmValid) || again.Text() != text) std::abort();
    }
  }
  folder.Empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  if (size < 2) return 0;
  // A small buffer, so that the limit is met often; few enough operations that the undo list
  // keeps them all.
  const std::uint32_t bufSize = 64 + data[0] * 4u;
  std::string start;
  for (int i = data[1] % 100; i > 0; --i) start += i % 7 == 0 ? "\r\n" : "w";
  TEditor clip(TRect(0, 0, 40, 5), nullptr, nullptr, nullptr);
  TEditor::Clipboard = &clip;
  const std::size_t steps = std::min<std::size_t>((size - 2) / 2, 900);
  {
    TEditor ed(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, bufSize);
    if (!ed.SetText(start)) start.clear();
    for (std::size_t i = 0; i < steps; ++i) {
      test::ApplyEditorOp(ed, data[2 + 2 * i], data[3 + 2 * i]);
      if (!test::EditorInvariants(ed, start).empty()) std::abort();
    }
    while (ed.UndoAvailable()) ed.Undo();
    if (ed.Text() != start || ed.Modified) std::abort();
  }
  ThroughAFile(data, size, std::min<std::size_t>(steps, 100));
  TEditor::Clipboard = nullptr;
  return 0;
}
