#pragma once
// The help source: plain UTF-8 text that a maintainer edits, turned into THelpData.
//
//   # a line whose first character is '#' is a comment
//   .topic NAME=NUMBER NAME NUMBER ... : Title
//       starts a topic. Each label is a name (for cross-references), a context number
//       (decimal or 0x hex, 0 to 65535), or both as NAME=NUMBER. The title after ':' is
//       optional.
//   Lines of text that follow each other make one paragraph, flowed to the window's width.
//   An empty line ends a paragraph (and shows as one empty line).
//     A line that begins with a blank is kept as written: not flowed, blanks kept, tabs
//     expanded to every eighth column.
//   [[Text|Target]] is a cross-reference showing Text and leading to the topic Target (a name
//   or a context number); [[Name]] shows the name and leads to it. \[[ is a literal "[[", and a
//   backslash at the very start of a line makes the rest of the line plain text even when it
//   starts with '.', '#' or a blank.
//
// Names and context numbers are unique; every target must exist. Characters must have a code
// page 437 form.

#include <string>
#include <string_view>
#include <vector>

#include "platform/help/HelpFormat.h"

namespace platform::help {

struct TSourceError {
  int Line = 0; // 1-based; 0 for the whole source
  std::string Message;
};

// Topics are numbered in source order. False when there was any error (all are reported).
bool CompileHelpSource(std::string_view source, THelpData& data, std::vector<TSourceError>& errors);

} // namespace platform::help
