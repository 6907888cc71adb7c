#pragma once
// How the tests print the platform's values that have no printable form of their own, so that a
// failed comparison says what it compared.

#include <ostream>

#include "platform/views/Objects.h"

namespace platform {

// The commands a set holds, as numbers: "{ 1 3 30 }".
inline void PrintTo(const TCommandSet& set, std::ostream* os) {
  *os << "{";
  for (int cmd = 0; cmd < 256; ++cmd)
    if (set.Has(cmd)) *os << " " << cmd;
  *os << " }";
}

} // namespace platform
