#pragma once
// Trying a sample text on a grammar: the grammar read and written as Generate does (without
// writing a file), the sample scanned (SampleScanner.h) and parsed as the generated parser
// would parse it (SampleParse.h). The session's generation state and the document's tables stay
// as they were.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/GrammarDocument.h"
#include "sample/SampleParse.h"

namespace bramol {

enum class TTryOutcome { Accepted, Rejected, ScanError, GrammarError, Stopped, Abandoned };

struct TTryResult {
  TTryOutcome Outcome = TTryOutcome::Accepted;
  // "Accepted"; "LINE:COL: ..." of the sample for a rejection or a scan error; for a grammar
  // error "Grammar LINE:COL: " and the reader's or the writer's message.
  std::string Message;
  std::uint32_t Line = 0, Column = 0;
  std::size_t ErrorToken = 0; // of a rejection, 1-based
  std::vector<TParseNode> Tree;
};

struct TTryLimits {
  std::uint32_t MaxSample = 1u << 20; // bytes of sample text
  std::size_t MaxTokens = 200000;
  TParseLimits Parse;
};

inline constexpr std::string_view AcceptedText = "Accepted";

// GiveWay is asked now and then: true abandons the try (Outcome Abandoned).
TTryResult TrySentence(const TGrammarDocument& Grammar, std::string_view Sample,
                       const TTryLimits& Limits = {}, std::function<bool()> GiveWay = {});

} // namespace bramol
