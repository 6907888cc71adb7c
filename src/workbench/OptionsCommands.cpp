// The About box, the Generate Options command, the video mode toggle and the desktop commands.

#include "model/GenerationState.h"
#include "platform/views/Dialogs.h"
#include "workbench/GrammarApp.h"
#include "workbench/OptionsDialog.h"

#ifndef BRAMOL_VERSION
#define BRAMOL_VERSION "unknown"
#endif

namespace bramol {

using namespace platform;

std::string AboutText() {
  return "\x03"
         "BRAMOL\r\x03"
         "Compiler's Compiler\r\x03\r\x03"
         "Version " BRAMOL_VERSION;
}

void TGrammarApp::ShowAbout() {
  TRect r(0, 0, 30, 12);
  r.Move((DeskTop->Size.x - 30) / 2, (DeskTop->Size.y - 12) / 2);
  MessageBoxRect(r, AboutText(), {}, mfInformation | mfOKButton);
}

void TGrammarApp::ShowGenerateOptions() {
  TGenerateOptionsData data;
  data.Style = GenState().OutputStyle;
  data.Complete = settings_.CompleteParser ? 1 : 0;
  if (ExecuteDialog(std::make_unique<TGenerateOptionsDialog>(), &data) != cmOK) return;
  GenState().OutputStyle = static_cast<std::uint8_t>(data.Style);
  const bool complete = (data.Complete & 1) != 0;
  if (settings_.OutputStyle == GenState().OutputStyle && settings_.CompleteParser == complete)
    return;
  settings_.OutputStyle = GenState().OutputStyle;
  settings_.CompleteParser = complete;
  SaveSettings();
}

void TGrammarApp::ToggleVideoMode() {
  SwitchVideoMode();
  settings_.Font8x8 = font8x8_;
  SaveSettings();
}

void TGrammarApp::SwitchVideoMode() {
  font8x8_ = !font8x8_;
  toggled_ = true;
  const std::uint16_t mode =
      font8x8_ ? (ScreenMode() | smFont8x8) : static_cast<std::uint16_t>(ScreenMode() & ~smFont8x8);
  SetScreenMode(mode);
  // The terminal is asked for 50 rows and for the rows it had at start; a terminal that
  // started with the 8-by-8 font's rows goes to 25 and back.
  const bool startedSmall = startRows_ < Font8x8Rows;
  const int wanted = font8x8_ ? (startedSmall ? 50 : startRows_) : (startedSmall ? startRows_ : 25);
  if (wanted != (font8x8_ ? 50 : 25)) Backend().RequestRows(wanted);
}

void TGrammarApp::SaveDesktop() {
  MessageBox("\x03"
             "Save Desktop feature\r\x03"
             "not implemented",
             mfInformation | mfOKButton);
}

void TGrammarApp::LoadDesktop() {
  MessageBox("\x03"
             "Load Desktop feature\r\x03"
             "not implemented",
             mfInformation | mfOKButton);
}

} // namespace bramol
