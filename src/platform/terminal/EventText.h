#pragma once
// Events as short readable lines ("Key 2D00 s08", "Down 10,5 b1 s00 double", "Paste \"a\\x0Db\""),
// for logs, demos and tests.

#include "platform/terminal/Backend.h"

#include <string>

namespace platform {

std::string DescribeEvent(const TTermEvent& e);

} // namespace platform
