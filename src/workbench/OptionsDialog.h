#pragma once
// The Generate Options dialog: a program or a unit, and the complete form of the parser.

#include "platform/views/Dialogs.h"

namespace bramol {

class TGenerateOptionsDialog : public platform::TDialog {
public:
  TGenerateOptionsDialog();
  platform::TRadioButtons* OutputButtons = nullptr;
  platform::TCheckBoxes* CompleteBox = nullptr; // its one box: the complete form
};

// What the dialog shows and gives back, in the order of its views.
struct TGenerateOptionsData {
  std::uint16_t Style = 0;    // OutputStyle
  std::uint16_t Complete = 0; // 1: the complete form of the parser
};

} // namespace bramol
