#pragma once
// The parse of a sample's tokens by a grammar's rule tree, making exactly the choices the
// generated parser makes: the same terminal tests at the same places, the same choice between
// alternatives (an if for two, a case for more, the error branch only in rule bodies), the same
// while conditions for repeated groups and the same guards for optional groups. It stops at the
// first error. Input left over after the start rule is an error: "end of input expected".
// Nothing recurses: the rules entered and the groups open are a stack of frames of its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/RuleTree.h"
#include "sample/SampleScanner.h"

namespace bramol {

class TChoiceSets;

// The parse tree: a node per rule entered, the tokens it read as leaves, in order.
struct TParseNode {
  std::string Text; // the rule's name, or a token as "SYMBOL text"
  int Parent = -1;
  std::vector<int> Children;
  bool IsToken = false;
  bool OnErrorPath = false; // a rule that was open when the error was found
};

enum class TParseOutcome { Accepted, Rejected, Stopped, Abandoned };

struct TSampleParse {
  TParseOutcome Outcome = TParseOutcome::Accepted;
  // "LINE:COL: X or Y expected instead of Z", or why the parse stopped; "" when accepted.
  std::string Error;
  std::uint32_t Line = 0, Column = 0;
  std::size_t ErrorToken = 0;   // the 1-based index of the token where the error was found
  std::vector<TParseNode> Tree; // node 0: the start rule
};

struct TParseLimits {
  std::uint64_t MaxSteps = 20'000'000; // elements and tests passed
  std::size_t MaxNodes = 2'000'000;    // nodes of the parse tree
};

// Parses Tokens (the end of input last) from the rule Start. Sets gives the choice sets;
// WrittenName the name of a symbol as the grammar writes it, for the messages. GiveWay is asked
// every few thousand steps: true abandons the parse.
TSampleParse ParseSample(TRuleNode* Start, const std::vector<TSampleToken>& Tokens,
                         TChoiceSets& Sets,
                         const std::function<std::string(const std::string&)>& WrittenName,
                         const TParseLimits& Limits = {},
                         const std::function<bool()>& GiveWay = {});

} // namespace bramol
