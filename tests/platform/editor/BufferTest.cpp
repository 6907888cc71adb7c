// The gap buffer against a plain string, and its line navigation.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/editor/EditBuffer.h"

using namespace platform;

TEST(EditBuffer, RandomEditsMatchAPlainString) {
  TEditBuffer b(500);
  std::string model;
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    const auto p = static_cast<std::uint32_t>(rng() % (model.size() + 1));
    if (rng() % 3) {
      std::string t(rng() % 6, 'a' + static_cast<char>(rng() % 3));
      if (rng() % 4 == 0) t += "\r\n";
      // A line end counts one byte against the capacity.
      const auto size = [](const std::string& s) {
        return s.size() - static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
      };
      const bool fits = size(model) + size(t) <= 500;
      ASSERT_EQ(b.Insert(p, t), fits);
      if (fits) model.insert(p, t);
    } else {
      const auto n = static_cast<std::uint32_t>(rng() % 8);
      b.Erase(p, n);
      model.erase(p, n);
    }
    ASSERT_EQ(b.Length(), model.size());
    if (i % 97 == 0) {
      ASSERT_EQ(b.Text(), model);
      const auto q = static_cast<std::uint32_t>(rng() % (model.size() + 1));
      ASSERT_EQ(b.Copy(q, 5), model.substr(q, 5));
      for (std::uint32_t k = 0; k < model.size(); ++k) ASSERT_EQ(b.At(k), model[k]);
      // Line starts and ends found in place, on either side of the gap, as the plain string has
      // them.
      for (std::uint32_t k = 0; k <= model.size(); ++k) {
        const std::size_t lf = model.rfind('\n', k == 0 ? std::string::npos : k - 1);
        ASSERT_EQ(b.LineStart(k), k == 0 || lf == std::string::npos ? 0 : lf + 1) << k;
        std::size_t end = model.find('\n', k);
        if (end == std::string::npos)
          end = model.size();
        else if (end > k && model[end - 1] == '\r')
          --end;
        ASSERT_EQ(b.LineEnd(k), end) << k;
      }
    }
    ASSERT_EQ(b.LineCount(), 1 + std::count(model.begin(), model.end(), '\n'));
  }
}

TEST(EditBuffer, FullBufferRefusesAndKeepsItsText) {
  EXPECT_EQ(TEditBuffer().Capacity(), 64u << 20);
  TEditBuffer b(65520);
  EXPECT_EQ(b.Capacity(), 65520u);
  ASSERT_TRUE(b.Assign(std::string(65519, 'x')));
  EXPECT_FALSE(b.Insert(0, "ab"));
  EXPECT_EQ(b.Length(), 65519u);
  EXPECT_TRUE(b.Insert(0, "a"));
  EXPECT_EQ(b.Free(), 0u);
  EXPECT_FALSE(b.Insert(65520, "b"));
  EXPECT_FALSE(b.Assign(std::string(65521, 'y')));
  EXPECT_EQ(b.Length(), 65520u);
  EXPECT_EQ(b.At(0), 'a');
  // A line end counts once, as a file with LF line ends holds it: 65,520 of them fit, in twice
  // as many bytes.
  std::string lines;
  for (int i = 0; i < 65519; ++i) lines += "\r\n";
  ASSERT_TRUE(b.Assign(lines));
  EXPECT_TRUE(b.Insert(0, "\r\n"));
  EXPECT_EQ(b.Size(), 65520u);
  EXPECT_EQ(b.Length(), 131040u);
  EXPECT_FALSE(b.Insert(0, "y\r\n"));
  EXPECT_EQ(b.Length(), 131040u);
  // Memory goes with the text, not with the capacity.
  TEditBuffer big;
  EXPECT_LT(big.Allocated(), 65520u);
  ASSERT_TRUE(big.Assign("abc"));
  EXPECT_LT(big.Allocated(), 65520u);
}

TEST(EditBuffer, LinesEndWithCrLfAndLoneCrIsAChar) {
  TEditBuffer b;
  // "ab\r\n\r\nc\rd\ne"
  ASSERT_TRUE(b.Assign("ab\r\n\r\nc\rd\ne"));
  b.Insert(1, ""); // the gap somewhere inside
  b.Insert(5, "");
  EXPECT_EQ(b.LineCount(), 4u);
  struct {
    std::uint32_t p, start, end, next, prev;
  } cases[] = {
      {0, 0, 2, 4, 0},  {2, 0, 2, 4, 0},  {4, 4, 4, 6, 0},
      {6, 6, 9, 10, 4}, {8, 6, 9, 10, 4}, {10, 10, 11, 11, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(b.LineStart(c.p), c.start);
    EXPECT_EQ(b.LineEnd(c.p), c.end);
    EXPECT_EQ(b.NextLine(c.p), c.next);
    EXPECT_EQ(b.PrevLine(c.p), c.prev);
  }
  EXPECT_EQ(b.NextChar(2), 4u); // CR LF is one step
  EXPECT_EQ(b.PrevChar(4), 2u);
  EXPECT_EQ(b.NextChar(7), 8u); // a lone CR is a character
  EXPECT_EQ(b.CountLf(0, 11), 3u);
}

TEST(EditBuffer, EqualsComparesAcrossTheGap) {
  const std::string text = "0123456789abcdef";
  for (std::uint32_t gap = 0; gap <= text.size(); ++gap) {
    TEditBuffer b(64);
    b.Assign(text);
    b.Insert(gap, "!"); // the gap now sits right after the '!'
    b.Erase(gap, 1);
    for (std::uint32_t p = 0; p <= text.size(); ++p) {
      for (std::uint32_t n = 0; p + n <= text.size(); ++n) {
        std::string part = text.substr(p, n);
        ASSERT_TRUE(b.Equals(p, part)) << gap << " " << p << " " << n;
        if (n == 0) continue;
        part[n / 2] = '?';
        ASSERT_FALSE(b.Equals(p, part)) << gap << " " << p << " " << n;
      }
    }
    EXPECT_FALSE(b.Equals(10, "abcdefX")); // beyond the end
  }
}
