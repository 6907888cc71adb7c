#pragma once
// FormatStr and message boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/views/Objects.h"

namespace platform {

enum : std::uint16_t {
  mfWarning = 0x0000,
  mfError = 0x0001,
  mfInformation = 0x0002,
  mfConfirmation = 0x0003,
  mfInsertInApp = 0x0080,
  mfYesButton = 0x0100,
  mfNoButton = 0x0200,
  mfOKButton = 0x0400,
  mfCancelButton = 0x0800,
  mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
  mfOKCancel = mfOKButton | mfCancelButton,
};

// Fills %s and %d fields from params in order; "%-Ns" is a field N wide, left-justified, padded
// with blanks or cut; "%Ns" is right-justified; "%%" is a percent sign. Missing params are empty.
std::string FormatStr(const std::string& format, const std::vector<std::string>& params);

// A message box: the text is lines separated by character 13 (a line may start with character 3,
// the centring mark); every line of the box is centred. Returns the command of the button used
// (cmCancel for Esc). MessageBox shows its text as written (a '%' in it stays); MessageBoxRect
// fills the text's fields from params first (FormatStr).
std::uint16_t MessageBox(const std::string& text, std::uint16_t options);
std::uint16_t MessageBoxRect(const TRect& r, const std::string& text,
                             const std::vector<std::string>& params, std::uint16_t options);
// How a line too long for its width breaks: at a blank only, or also after a '/', so that a path
// breaks between its directories (message boxes); a word that still does not fit is cut.
enum class TWrap : std::uint8_t { AtBlanks, AtBlanksAndSlashes };
// The lines a message box (AtBlanksAndSlashes) or a static text (AtBlanks) of that inner width
// shows for a text.
std::vector<std::string> WrapMessage(const std::string& text, int width,
                                     TWrap wrap = TWrap::AtBlanksAndSlashes);

} // namespace platform
