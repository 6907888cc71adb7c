// The Generate Options dialog.

#include "workbench/OptionsDialog.h"

#include <memory>
#include <string>
#include <vector>

#include "workbench/HelpContexts.h"

namespace bramol {

using namespace platform;

// Builds the dialog from a radio button pair and a single check box, the two views that carry
// data. They go in with the radio buttons first because TGenerateOptionsData lists Style before
// Complete; swapping them would swap the two values.
TGenerateOptionsDialog::TGenerateOptionsDialog()
    : TDialog(TRect(0, 0, 36, 12), "Generate Options") {
  Options |= ofCentered;
  HelpCtx = hcGenerateOptions; // F1 in the dialog: its own topic
  auto buttons = std::make_unique<TRadioButtons>(
      TRect(2, 4, 28, 6), std::vector<std::string>{"as Program", "as Unit   "});
  // Made while buttons still owns the radio buttons; the plain pointer stays good after the move
  // below.
  auto label = std::make_unique<TLabel>(TRect(2, 2, 28, 3), "~G~enerate Output ...", buttons.get());
  Insert(std::move(label));
  OutputButtons = Insert(std::move(buttons));
  auto complete = std::make_unique<TCheckBoxes>(
      TRect(2, 7, 34, 8), std::vector<std::string>{"~C~omplete scanner and main"});
  complete->HelpCtx = hcCompleteOption;
  CompleteBox = Insert(std::move(complete));
  Insert(std::make_unique<TButton>(TRect(2, 9, 12, 11), "~O~K", cmOK, bfDefault));
  Insert(std::make_unique<TButton>(TRect(24, 9, 34, 11), "Cancel", cmCancel, bfNormal));
}

} // namespace bramol
