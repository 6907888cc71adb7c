#include "model/LineIndex.h"
#include "model/GrammarDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace bramol {
namespace {

// Line and column counted from the start of the text, the plain way.
TLineColumn Counted(const std::string& text, TSourcePos pos) {
  TLineColumn at{1, 1};
  for (std::size_t p = 0; p < text.size() && p < pos; ++p) {
    if (text[p] == '\n') {
      at = {at.Line + 1, 1};
    } else if (text[p] != '\r') {
      ++at.Column;
    }
  }
  return at;
}

TEST(LineIndex, LooksUpPositionsInAnyOrder) {
  const TTextGrammar doc("ab\r\ncd\r\n\r\nx", "T.GRM");
  TLineIndex index(doc);
  // Backwards and forwards, on a CR, on an LF, at the end and past it.
  const std::pair<TSourcePos, TLineColumn> cases[] = {
      {11, {4, 2}}, {0, {1, 1}},  {5, {2, 2}}, {2, {1, 3}},  {3, {1, 3}},          {4, {2, 1}},
      {8, {3, 1}},  {10, {4, 1}}, {1, {1, 2}}, {99, {4, 2}}, {NoSourcePos, {4, 2}}};
  for (auto [pos, at] : cases) {
    SCOPED_TRACE(pos);
    const TLineColumn got = index.At(pos);
    EXPECT_EQ(got.Line, at.Line);
    EXPECT_EQ(got.Column, at.Column);
  }
}

// Texts of every kind of line end agree with the plain count at every position, through the
// index and through the one-shot look-up.
TEST(LineIndex, AgreesWithCountingFromTheStart) {
  const std::string texts[] = {"",
                               "x",
                               "\n",
                               "\r",
                               "\r\n\r\n",
                               "a\rb\nc",
                               "ab\n\ncd\r",
                               "\n\nlast line",
                               "a = B.\r\nb = C.\r\n"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const TTextGrammar doc(text, "T.GRM");
    TLineIndex index(doc);
    for (TSourcePos pos = 0; pos <= text.size() + 1; ++pos) {
      const TLineColumn want = Counted(text, pos);
      EXPECT_EQ(index.At(pos).Line, want.Line) << pos;
      EXPECT_EQ(index.At(pos).Column, want.Column) << pos;
      EXPECT_EQ(LineColumnOf(doc, pos).Line, want.Line) << pos;
      EXPECT_EQ(LineColumnOf(doc, pos).Column, want.Column) << pos;
    }
  }
}

} // namespace
} // namespace bramol
