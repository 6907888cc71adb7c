// Random operations on the editor, bounded and the same every run: after every operation the
// text fits the buffer and the modified mark is right, and undoing everything gives back the
// exact text the editor started with.

#include <random>

#include "Fixture.h"
#include "fuzz/EditorOps.h"
#include "platform/text/TextCodec.h"

using namespace platform;
using namespace platform::test;

TEST(RandomEdits, InvariantsHoldAndUndoRestoresTheText) {
  struct Case {
    const char* name;
    std::uint32_t bufSize;
    int runs, steps;
    bool asciiOnly; // raw UTF-8 text: it must stay UTF-8
  } cases[] = {
      {"a small buffer, often full", 300, 60, 400, false},
      {"a 64 KB buffer, with huge pastes", 65520, 6, 300, false},
      {"raw UTF-8 that takes only ASCII", 300, 60, 400, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(2024);
    for (int run = 0; run < c.runs; ++run) {
      TRecordingHook hook; // answers cmCancel to every dialog
      TEditor clip(TRect(0, 0, 40, 5), nullptr, nullptr, nullptr);
      TEditor::Clipboard = &clip;
      TEditor ed(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, c.bufSize);
      std::string start;
      for (int i = static_cast<int>(rng() % 120); i > 0; --i)
        start += i % 11 == 0                 ? std::string("\r\n")
                 : c.asciiOnly && i % 5 == 0 ? std::string("\xE2\x82\xAC") // the euro sign
                                             : std::string(1, static_cast<char>('A' + i % 26));
      ASSERT_TRUE(ed.SetText(start));
      ed.AsciiOnly = c.asciiOnly;
      std::string log;
      for (int step = 0; step < c.steps; ++step) {
        const auto op = static_cast<std::uint8_t>(rng()), arg = static_cast<std::uint8_t>(rng());
        log += std::to_string(op) + "/" + std::to_string(arg) + " ";
        ApplyEditorOp(ed, op, arg);
        const std::string broken = EditorInvariants(ed, start);
        ASSERT_EQ(broken, "") << "run " << run << " after " << log;
        if (c.asciiOnly) {
          ASSERT_TRUE(IsValidUtf8(ed.Text())) << "run " << run << " after " << log;
        }
      }
      while (ed.UndoAvailable()) ed.Undo();
      ASSERT_EQ(ed.Text(), start) << "run " << run << " after " << log;
      ASSERT_FALSE(ed.Modified);
    }
  }
}
