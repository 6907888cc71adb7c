#pragma once
// A comparison of texts too long to print whole: on a difference it says the sizes and where
// the texts first differ, with a few bytes of each from there.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace platform::test {

inline testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common),
                    expected.begin())
          .first -
      actual.begin());
  auto excerpt = [at](std::string_view s) {
    return testing::PrintToString(std::string(s.substr(std::min(at, s.size()), 16)));
  };
  return testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
         << at << ": " << excerpt(actual) << " instead of " << excerpt(expected);
}

} // namespace platform::test

namespace bramol::test {
using platform::test::SameBytes;
} // namespace bramol::test
