#pragma once
// The settings the workbench keeps between runs: the output style, the video mode and the last
// files opened. They live in a small text file a person can read and edit,
// $XDG_CONFIG_HOME/bramol/settings (~/.config/bramol/settings when XDG_CONFIG_HOME is not set
// or not an absolute path), one "key = value" a line:
//
//   # BRAMOL workbench settings
//   output-style = unit          program or unit
//   complete = yes               the complete form of the parser; no (the default) or yes
//   video-mode = 43              25, or 43 for the 8-by-8 font (43 or 50 lines)
//   recent = /home/me/CALC.GRM   up to 8 lines, the last file opened first
//
// Blank lines and lines that begin with '#' are skipped, and so are keys the program does not
// know. A damaged file (a line that is no "key = value", a value that is not one of the above,
// a file of more than 64 KiB) is ignored as a whole, with a reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramol {

struct TSettings {
  static constexpr std::size_t MaxRecent = 8;
  std::uint8_t OutputStyle = 0;    // as the global OutputStyle: 0 program, 1 unit
  bool CompleteParser = false;     // Generate writes the complete form of the parser
  std::optional<bool> Font8x8;     // the video mode last chosen; none before the first choice
  std::vector<std::string> Recent; // full paths, the last opened first

  // Puts a file at the head of the recent list (taking it away from further down), keeping
  // MaxRecent at most.
  void AddRecent(const std::string& path);
  void DropRecent(const std::string& path);
};

// Where the settings live; "" when neither XDG_CONFIG_HOME nor HOME names a directory.
std::string SettingsPath();

// Reads the settings: true with the file's settings, or with the defaults when there is no file;
// false with the defaults and a reason (naming the file) when it is damaged or cannot be read.
bool ReadSettings(const std::string& path, TSettings& settings, std::string& reason);

// The text of the settings file.
std::string SettingsText(const TSettings& settings);

// Writes the settings file safely (the old one stays whole on any failure), making its
// directory when needed; false with a reason naming the file.
bool WriteSettings(const std::string& path, const TSettings& settings, std::string& reason);

// What the File menu shows for each recent file: its name; the full path for files whose names
// are the same (its end, when longer than 40 characters).
std::vector<std::string> RecentMenuNames(const std::vector<std::string>& recent);

} // namespace bramol
