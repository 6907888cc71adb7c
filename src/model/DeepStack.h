#pragma once
// Reading and writing a grammar recurse as deep as its groups and rules nest. That work runs
// on a thread with a large stack of its own, and the recursive steps ask StackNearlyFull()
// before they go deeper, so that no grammar can exhaust the stack.

#include <memory>
#include <type_traits>

namespace bramol {

// Runs Call(Work) to its end on a deep stack (at once, when already on one). What it throws
// reaches the caller, on the caller's own thread.
void RunWithDeepStack(void (*Call)(void*), void* Work);

// Runs Work() the same way; nothing is allocated to carry it.
template <class Fn> void RunWithDeepStack(Fn&& Work) {
  using TWork = std::remove_reference_t<Fn>;
  RunWithDeepStack([](void* work) { (*static_cast<TWork*>(work))(); },
                   const_cast<void*>(static_cast<const void*>(std::addressof(Work))));
}

// True when the current deep stack has less than a safe reserve left.
bool StackNearlyFull();

// Whether an exception may be thrown from here to leave the recursion on purpose: always, but
// where the address sanitizer could not follow it.
bool CanUnwind();

} // namespace bramol
