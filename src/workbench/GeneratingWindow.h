#pragma once
// The progress window of Generate: the output file, the grammar's folder, the output style and
// the stage reached; it consumes every event and acts on none. And the window shown while a
// program runs for Make or Run.

#include <string>

#include "platform/views/Views.h"

namespace bramol {

class TGeneratingWindow : public platform::TWindow {
public:
  // The output's name, the grammar's folder and the output's folder, each with its final slash.
  TGeneratingWindow(const std::string& fileName, const std::string& directory,
                    const std::string& outputDirectory);
  // Adds the stage text (and, with wait, the prompt to click or press a key) and shows it at
  // once.
  void ShowStage(const std::string& text, bool wait);
  void HandleEvent(platform::TEvent& event) override;
  // A resized terminal leaves the window at its size, centred again.
  void ChangeBounds(const platform::TRect& bounds) override;
};

// Shown while a program runs (the compiler for Make, the parser for Run): what runs, and how
// to stop it. Modal in look only: it consumes every event, the caller polls for Esc.
class TRunningWindow : public platform::TWindow {
public:
  TRunningWindow(const std::string& title, const std::string& text, const std::string& stopText);
  void HandleEvent(platform::TEvent& event) override;
  // A resized terminal leaves the window at its size, centred again.
  void ChangeBounds(const platform::TRect& bounds) override;
};

// A rectangle of that size centred in a group of that size, as the desktop centres a window.
platform::TRect CentredIn(platform::TPoint size, platform::TPoint within);

// The stage texts, each 17 characters wide so that each covers the one before.
inline constexpr const char* StageBuilding = "Building Tree ...";
inline constexpr const char* StageWriting = "Writing Code ... ";
inline constexpr const char* StageDone = "Done.            ";

} // namespace bramol
