#pragma once
// The status line of the workbench: its keys, and a hint for the highlighted menu entry.

#include <cstdint>
#include <string>

#include "platform/views/Menus.h"

namespace bramol {

class THintStatusLine : public platform::TStatusLine {
public:
  using platform::TStatusLine::TStatusLine;
  std::string Hint(std::uint16_t helpCtx) override;
};

} // namespace bramol
