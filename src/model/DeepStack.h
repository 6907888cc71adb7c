#pragma once
// Reading and writing a grammar recurse as deep as its groups and rules nest. That work runs
// on a thread with a large stack of its own, and each recursive step enters a TNestingLevel
// before it goes deeper: past MaxNestingLevels levels it reports the nesting instead, so that
// no grammar can exhaust the stack, with the same limit in every build.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace bramol {

// The stack the work of RunWithDeepStack runs on.
inline constexpr std::size_t DeepStackSize = std::size_t{256} << 20;

// The stack one level of the recursion may take, in the build with the largest frames (Debug
// under the address and undefined behaviour sanitizers). Measured there, with the frames each
// recursive step calls on its way to the next one: a group of the writer 4253 bytes (the
// heaviest), a rule of the writer 2592, a group of the reader 544. With margin: 6 KB.
inline constexpr std::size_t StackPerLevel = std::size_t{6} << 10;

// What a deep stack keeps beyond its levels, for the work at the deepest one.
inline constexpr std::size_t StackReserve = std::size_t{16} << 20;

// The levels of recursion a deep stack holds: 40960, in every build.
inline constexpr std::size_t MaxNestingLevels = (DeepStackSize - StackReserve) / StackPerLevel;

// Runs Call(Work) to its end on a deep stack (at once, when already on one). What it throws
// reaches the caller, on the caller's own thread.
void RunWithDeepStack(void (*Call)(void*), void* Work);

// Runs Work() the same way; nothing is allocated to carry it.
template <class Fn> void RunWithDeepStack(Fn&& Work) {
  using TWork = std::remove_reference_t<Fn>;
  RunWithDeepStack([](void* work) { (*static_cast<TWork*>(work))(); },
                   const_cast<void*>(static_cast<const void*>(std::addressof(Work))));
}

// One level of a recursion, entered for the life of the object, on the thread's own count. A
// step that finds itself TooDeep() reports the nesting and goes no deeper.
class TNestingLevel {
public:
  TNestingLevel();
  ~TNestingLevel();
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;

  bool TooDeep() const { return Deep; }

private:
  bool Deep;
};

// The levels entered on this thread now, and the most it may hold (MaxNestingLevels on a deep
// stack; fewer where the work runs on a smaller one).
std::size_t NestingLevels();
std::size_t NestingLimit();

// Whether an exception may be thrown from here to leave the recursion on purpose: always, but
// where the address sanitizer could not follow it.
bool CanUnwind();

} // namespace bramol
