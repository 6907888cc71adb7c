#include "model/DeepStack.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <pthread.h>

namespace bramol {

namespace {

constexpr std::size_t DeepStackSize = std::size_t{256} << 20;
constexpr std::size_t StackReserve = std::size_t{1} << 20;

// The lowest address the recursion may use on this thread; 0 when no limit is known.
thread_local std::uintptr_t StackLimit = 0;
// Where the work began on this thread's stack.
thread_local std::uintptr_t StackStart = 0;

// Where the stack stands now (the frame of this call).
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
  StackStart = Here();
  StackLimit = StackStart - (DeepStackSize - StackReserve);
  TWork& work = *static_cast<TWork*>(arg);
  try {
    work.Call(work.Work);
  } catch (...) {
    work.Thrown = std::current_exception();
  }
  return nullptr;
}

// Puts the stack bounds of this thread back as they were, however the work ends.
class TBoundsKept {
public:
  TBoundsKept() : Limit(StackLimit), Start(StackStart) {}
  ~TBoundsKept() {
    StackLimit = Limit;
    StackStart = Start;
  }
  TBoundsKept(const TBoundsKept&) = delete;
  TBoundsKept& operator=(const TBoundsKept&) = delete;

private:
  std::uintptr_t Limit, Start;
};

// Without a thread of its own the work runs on the caller's stack, with its real bounds.
void RunHere(const TWork& Work) {
  pthread_attr_t attr;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  const TBoundsKept kept;
  StackStart = Here();
  StackLimit =
      low ? reinterpret_cast<std::uintptr_t>(low) + StackReserve : Here() - (std::size_t{4} << 20);
  Work.Call(Work.Work);
}

} // namespace

bool StackNearlyFull() {
  return StackLimit != 0 && Here() < StackLimit;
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
  if (StackLimit != 0) {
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
