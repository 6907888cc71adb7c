#pragma once
// Reading and writing a grammar recurse as deep as its groups and rules nest. That work runs
// on a thread with a large stack of its own, and the recursive steps ask StackNearlyFull()
// before they go deeper, so that no grammar can exhaust the stack.

#include <functional>

namespace bramol {

// Runs Work to its end on a deep stack (at once, when already on one). Work must not throw.
void RunWithDeepStack(const std::function<void()>& Work);

// True when the current deep stack has less than a safe reserve left.
bool StackNearlyFull();

} // namespace bramol
