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
  // Afterwards the caller's stack has no limit of the deep one, and the next run works.
  EXPECT_FALSE(StackNearlyFull());
  bool ran = false;
  RunWithDeepStack([&] { ran = !StackNearlyFull(); });
  EXPECT_TRUE(ran);
}

} // namespace
} // namespace bramol
