#pragma once
// The Generate Options dialog: a program or a unit.

#include "platform/views/Dialogs.h"

namespace bramol {

class TGenerateOptionsDialog : public platform::TDialog {
public:
  TGenerateOptionsDialog();
  platform::TRadioButtons* OutputButtons = nullptr;
};

} // namespace bramol
