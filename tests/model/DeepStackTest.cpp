// The deep stack: what the work throws on it reaches the caller, on the caller's thread.

#include "model/DeepStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace bramol {
namespace {

// Recurses Depth calls deep, then throws what Throw throws.
void Descend(int Depth, const std::function<void()>& Throw) {
  if (Depth > 0)
    Descend(Depth - 1, Throw);
  else
    Throw();
}

TEST(DeepStack, WhatTheWorkThrowsReachesTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  const auto run = [&](const std::function<void()>& Throw) {
    RunWithDeepStack([&] {
      worker = std::this_thread::get_id();
      Descend(1000, Throw);
    });
  };
  try {
    run([] { throw std::runtime_error("a probe inside the walk"); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "a probe inside the walk");
    EXPECT_EQ(std::this_thread::get_id(), caller);
  }
  EXPECT_NE(worker, caller); // the work ran on a thread of its own
  EXPECT_THROW(run([] { throw 42; }), int);
  EXPECT_THROW(run([] { throw std::bad_alloc(); }), std::bad_alloc);

  // Nested runs go on on the same deep stack, and the exception passes through both.
  EXPECT_THROW(
      RunWithDeepStack([&] { RunWithDeepStack([] { throw std::logic_error("nested"); }); }),
      std::logic_error);
  // Afterwards the caller's stack has its own limit again, and the next run works.
  EXPECT_LT(NestingLimit(), MaxNestingLevels);
  bool ran = false;
  RunWithDeepStack([&] { ran = NestingLimit() == MaxNestingLevels; });
  EXPECT_TRUE(ran);
}

// Enters levels down to Depth, and reports whether the deepest one was too deep.
bool EnterLevels(std::size_t Depth) {
  const TNestingLevel level;
  if (Depth > 1) return EnterLevels(Depth - 1);
  return level.TooDeep();
}

TEST(DeepStack, TheLevelsStopAtTheSameLimitInEveryBuild) {
  // The levels fit the deep stack with its reserve, whatever the build's frames.
  static_assert(MaxNestingLevels * StackPerLevel + StackReserve <= DeepStackSize);
  RunWithDeepStack([] {
    EXPECT_EQ(NestingLevels(), 0u);
    EXPECT_EQ(NestingLimit(), MaxNestingLevels);
    EXPECT_FALSE(EnterLevels(MaxNestingLevels));
    EXPECT_TRUE(EnterLevels(MaxNestingLevels + 1));
    // an exception leaves the levels it passes
    try {
      const TNestingLevel level;
      throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(NestingLevels(), 0u);
  });
}

} // namespace
} // namespace bramol
