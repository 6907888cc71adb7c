#pragma once
// Syntax diagrams: one rule of the rule tree laid out as a railroad diagram on a grid of code
// page 437 characters. Terminals (key words and quoted terminals) stand in double frames, rule
// names in single ones; alternatives are stacked with branch lines joining at left and right;
// an optional group has a bypass line above it, a repetition a bypass above and a line back
// below. The entry is at the left, the exit at the right. A sequence wider than the room it has
// within the width limit goes on in bands below, each joined to the next by a line back to the
// left; inside a group the way out goes back up at the right to the first band's line.

#include "model/GrammarDocument.h"
#include "model/RuleTree.h"

#include <string>
#include <string_view>
#include <vector>

namespace bramol {

// A rule name's frame in a diagram: its top left corner and its size.
struct TDiagramLink {
  int Row = 0;
  int Col = 0;
  int Width = 0;
  int Height = 3;
  std::string Rule; // the name as the grammar writes it
  bool Contains(int R, int C) const {
    return R >= Row && R < Row + Height && C >= Col && C < Col + Width;
  }
};

struct TDiagram {
  // Code page 437 lines, no trailing blanks; the first line holds the rule's name.
  std::vector<std::string> Lines;
  std::vector<TDiagramLink> Links;
  int Width() const;
};

// The widest diagram line wanted; a longer sequence of a rule wraps onto a new band.
inline constexpr int DiagramWidthLimit = 76;
// Groups nested deeper than this are refused with DiagramTooDeepText.
inline constexpr int DiagramDepthLimit = 100;
// A diagram of more cells than this is refused with DiagramTooLargeText.
inline constexpr long long DiagramCellLimit = 16LL * 1024 * 1024;

inline constexpr std::string_view DiagramTooDeepText = "Groups nested too deeply for a diagram";
inline constexpr std::string_view DiagramTooLargeText = "Diagram too large";

// LayOutRule: the diagram of Rule (a rule node of a tree the reader built from Document, which
// tells quoted terminals from key words). False with Error set when the rule cannot be drawn.
bool LayOutRule(const TRuleNode& Rule, const TGrammarDocument* Document, TDiagram& Out,
                std::string& Error, int WidthLimit = DiagramWidthLimit);

} // namespace bramol
