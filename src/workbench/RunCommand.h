#pragma once
// Run: the complete parser of the grammar in front, made when its output is older than the
// grammar's text (generated, then compiled as Make does), run on a sample: the text of the Try
// sentence window of the grammar when one is open, else a file chosen once in an Open dialog.
// Its verdict goes to the Messages window.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workbench/MessagesWindow.h"

namespace bramol {

class TGrammarWindow;

// The lines of one run of the parser Program on the file Sample: what it wrote but for its error
// line, then the verdict: "Run: accepted NAME", its error at its place in the sample (which Enter
// goes to), "Run stopped" or "Run failed: exit status N".
struct TRunResult {
  std::vector<TMessageLine> Lines;
  bool Accepted = false;
  bool Stopped = false;
};
TRunResult RunParser(const std::string& Program, const std::string& Sample,
                     const std::function<bool()>& ShouldStop);

// The line "FILE:LINE:COL: error: TEXT" that a complete parser writes for an error in Sample,
// at its place; nothing when Line is no such line about Sample.
std::optional<TMessageLine> ParserErrorLine(const std::string& Line, const std::string& Sample);

// The text of the Try sentence window of Grammar, when one is open: the sample Run takes first.
std::optional<std::string> TrySentenceText(const TGrammarWindow& Grammar);

} // namespace bramol
