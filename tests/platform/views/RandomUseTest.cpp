// The views under random use (keys, clicks, drags, wheel, pastes, resizes), from fixed seeds: the
// bounded form of the fuzz target fuzz/ViewsFuzz.cpp.

#include "fuzz/ViewsOps.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace platform::test;

TEST(RandomUse, TheViewsHoldTogetherAndEveryLoopEnds) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> steps(2 * 150);
    for (auto& b : steps) b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(RunRandomUse(steps.data(), steps.size()), "") << "seed " << seed;
  }
}
