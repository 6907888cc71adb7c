// libFuzzer target: the views under random use. The input is pairs of bytes, each a key, a mouse
// event, a paste or a resize (tests/platform/views/ViewsOps.h); the focus chain, the top view and
// the windows must hold together after each, and at the end every modal loop must close.

#include "FuzzTarget.h"
#include "fuzz/ViewsOps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!platform::test::RunRandomUse(data, size < 4000 ? size : 4000).empty()) std::abort();
  return 0;
}
