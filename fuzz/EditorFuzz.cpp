// libFuzzer target: the editor's operations. The input is a start text length and then pairs of
// bytes, each an operation (tests/platform/editor/EditorOps.h); after every one the text fits the
// buffer, the cursor and selection are inside it and the modified mark is right, and at the end
// undoing everything gives back the exact start text.

#include "../tests/platform/editor/EditorOps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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
  TEditor ed(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, bufSize);
  if (!ed.SetText(start)) start.clear();
  const std::size_t steps = std::min<std::size_t>((size - 2) / 2, 900);
  for (std::size_t i = 0; i < steps; ++i) {
    test::ApplyEditorOp(ed, data[2 + 2 * i], data[3 + 2 * i]);
    if (!test::EditorInvariants(ed, start).empty()) std::abort();
  }
  while (ed.UndoAvailable()) ed.Undo();
  if (ed.Text() != start || ed.Modified) std::abort();
  TEditor::Clipboard = nullptr;
  return 0;
}
