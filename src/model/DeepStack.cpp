#include "model/DeepStack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <pthread.h>

namespace bramol {

namespace {

// The stack assumed for work that runs on no stack of known size.
constexpr std::size_t DefaultStackSize = std::size_t{8} << 20;

// The levels a smaller stack holds, a quarter of it kept for the work at the deepest one.
constexpr std::size_t LevelsFor(std::size_t StackSize) {
  return std::min(MaxNestingLevels, StackSize / 4 * 3 / StackPerLevel);
}

thread_local std::size_t Levels = 0;
thread_local std::size_t Limit = LevelsFor(DefaultStackSize);
// Whether this thread runs work on a deep stack, and where on its stack the work began.
thread_local bool OnDeepStack = false;
thread_local std::uintptr_t StackStart = 0;

std::uintptr_t Here() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

struct TWork {
  void (*Call)(void*);
  void* Work;
  // What the work threw on its own thread, rethrown on the caller's.
  std::exception_ptr Thrown;
};

void* RunOnThread(void* arg) {
  OnDeepStack = true;
  StackStart = Here();
  Limit = MaxNestingLevels;
  TWork& work = *static_cast<TWork*>(arg);
  try {
    work.Call(work.Work);
  } catch (...) {
    work.Thrown = std::current_exception();
  }
  return nullptr;
}

// Puts the bounds of this thread back as they were, however the work ends.
class TBoundsKept {
public:
  TBoundsKept() : KeptLimit(Limit), KeptStart(StackStart), KeptDeep(OnDeepStack) {}
  ~TBoundsKept() {
    Limit = KeptLimit;
    StackStart = KeptStart;
    OnDeepStack = KeptDeep;
  }
  TBoundsKept(const TBoundsKept&) = delete;
  TBoundsKept& operator=(const TBoundsKept&) = delete;

private:
  std::size_t KeptLimit;
  std::uintptr_t KeptStart;
  bool KeptDeep;
};

// Without a thread of its own the work runs on the caller's stack, with the levels what is left
// of it holds.
void RunHere(const TWork& Work) {
  pthread_attr_t attr;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  const TBoundsKept kept;
  OnDeepStack = true;
  StackStart = Here();
  std::size_t left = DefaultStackSize / 2;
  const std::uintptr_t here = StackStart;
  const auto bottom = reinterpret_cast<std::uintptr_t>(low);
  if (low && here > bottom) left = here - bottom;
  Limit = std::min(MaxNestingLevels, Levels + LevelsFor(left));
  Work.Call(Work.Work);
}

} // namespace

TNestingLevel::TNestingLevel() : Deep(++Levels > Limit) {}

TNestingLevel::~TNestingLevel() {
  --Levels;
}

std::size_t NestingLevels() {
  return Levels;
}

std::size_t NestingLimit() {
  return Limit;
}

bool CanUnwind() {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer clears the marks of the frames an exception leaves only on stacks used
  // up to 64 MB deep; from deeper down it would take the frames still to be unwound for overflows.
  constexpr std::uintptr_t Cleanable = std::uintptr_t{60} << 20;
  return StackStart == 0 || StackStart - Here() < Cleanable;
#else
  return true;
#endif
}

void RunWithDeepStack(void (*Call)(void*), void* Work) {
  if (OnDeepStack) {
    Call(Work);
    return;
  }
  pthread_attr_t attr;
  pthread_t thread;
  TWork work{Call, Work, nullptr};
  bool started = pthread_attr_init(&attr) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attr, DeepStackSize) == 0 &&
              pthread_create(&thread, &attr, RunOnThread, &work) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) {
    RunHere(work);
    return;
  }
  pthread_join(thread, nullptr);
  if (work.Thrown) std::rethrow_exception(work.Thrown);
}

} // namespace bramol
