// Trying a sample text on a grammar (see TrySentence.h). The writer runs as Generate runs it, for
// its errors only; the choice sets come through ChoiceSets.

#include "sample/TrySentence.h"

#include <new>
#include <unordered_map>

#include "generator/Writer.h"
#include "model/DeepStack.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "reader/GrammarReader.h"
#include "sample/ChoiceSets.h"
#include "sample/SampleScanner.h"

namespace bramol {

namespace {

// The writer's output goes nowhere: only its errors count.
class TNoOutput : public TOutputSink {
public:
  void Write(std::string_view) override {}
  bool Failed() const override { return false; }
  std::string Error() const override { return {}; }
};

TSampleVocabulary VocabularyOf(const TGrammarDocument& Document) {
  TSampleVocabulary v;
  if (Document.PunctTable)
    Document.PunctTable->ForEach(
        [&](const TPunctEntry& e) { v.Punctuation.emplace_back(e.Punct.str(), e.Name.str()); });
  if (Document.KeyWordTable)
    Document.KeyWordTable->ForEach(
        [&](const TKeyWordEntry& e) { v.KeyWords.push_back(e.Text.str()); });
  v.SetClasses();
  return v;
}

bool GrammarFailed(const TGrammarDocument& Text, TTryResult& Result) {
  const TGenerationState& g = GenState();
  if (g.Stopped) {
    Result.Outcome = TTryOutcome::Abandoned;
    return true;
  }
  if (!g.GenError) return false;
  Result.Outcome = TTryOutcome::GrammarError;
  Result.Message = "Grammar ";
  if (g.ErrorPos != NoSourcePos) {
    const TLineColumn at = LineColumnOf(Text, g.ErrorPos);
    Result.Line = at.Line;
    Result.Column = at.Column;
    Result.Message += std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": ";
  } else {
    Result.Message += "error: ";
  }
  Result.Message += VisibleText(g.GenErrorText.view());
  return true;
}

void Try(const TGrammarDocument& Grammar, std::string_view Sample, const TTryLimits& Limits,
         const std::function<bool()>& GiveWay, TTryResult& Result) {
  TDocumentTextView text(Grammar);
  BuildGrammar(text);
  if (GrammarFailed(text, Result)) return;
  std::string dir, name, ext;
  platform::FSplit(Grammar.DocumentTitle(), dir, name, ext);
  TNoOutput nowhere;
  WriteParser(text, nowhere, name);
  if (GrammarFailed(text, Result)) return;
  if (!GenState().RuleList) {
    Result.Outcome = TTryOutcome::GrammarError;
    Result.Message = "Grammar error: No rule defined";
    return;
  }
  if (Sample.size() > Limits.MaxSample) {
    Result.Outcome = TTryOutcome::Stopped;
    Result.Message = "The sample has more than " + std::to_string(Limits.MaxSample) + " bytes";
    return;
  }
  const TSampleVocabulary vocabulary = VocabularyOf(text);
  TSampleScan scan = ScanSample(Sample, vocabulary, Limits.MaxTokens);
  // The generated parser reads a token ahead, as it accepts the one before: a scan error is its
  // first error unless the parse fails on a token before it. So the tokens before the error are
  // parsed, the error standing as the end of the input.
  const std::size_t scanned = scan.Tokens.size();
  if (scan.Failed) {
    TSampleToken end;
    end.Line = scan.Line;
    end.Column = scan.Column;
    scan.Tokens.push_back(std::move(end));
  }
  const auto scanError = [&] {
    Result = {};
    Result.Outcome = TTryOutcome::ScanError;
    Result.Message = std::move(scan.Error);
    Result.Line = scan.Line;
    Result.Column = scan.Column;
  };
  if (scan.Failed && scanned >= Limits.MaxTokens) return scanError(); // the sample is too big
  std::unordered_map<std::string, std::string> written;
  for (const auto& [punct, symbol] : vocabulary.Punctuation) written.try_emplace(symbol, punct);
  const auto writtenName = [&](const std::string& Symbol) {
    const auto it = written.find(Symbol);
    return it == written.end() ? Symbol : it->second;
  };
  TChoiceSets sets(text);
  TSampleParse parse =
      ParseSample(GenState().RuleList, scan.Tokens, sets, writtenName, Limits.Parse, GiveWay);
  if (scan.Failed && parse.Outcome != TParseOutcome::Abandoned &&
      !(parse.Outcome == TParseOutcome::Rejected && parse.ErrorToken <= scanned))
    return scanError();
  Result.Tree = std::move(parse.Tree);
  switch (parse.Outcome) {
  case TParseOutcome::Accepted:
    Result.Outcome = TTryOutcome::Accepted;
    Result.Message = AcceptedText;
    break;
  case TParseOutcome::Rejected:
    Result.Outcome = TTryOutcome::Rejected;
    Result.Message = std::move(parse.Error);
    Result.Line = parse.Line;
    Result.Column = parse.Column;
    Result.ErrorToken = parse.ErrorToken;
    break;
  case TParseOutcome::Stopped:
    Result.Outcome = TTryOutcome::Stopped;
    Result.Message = "Stopped: " + parse.Error;
    break;
  case TParseOutcome::Abandoned:
    Result.Outcome = TTryOutcome::Abandoned;
    break;
  }
}

} // namespace

TTryResult TrySentence(const TGrammarDocument& Grammar, std::string_view Sample,
                       const TTryLimits& Limits, std::function<bool()> GiveWay) {
  TTryResult result;
  const TGenerationStateKept kept;
  // Ends before the state is put back: the stop is this try's own.
  const TStopRequests stops(GiveWay);
  RunWithDeepStack([&] {
    try {
      Try(Grammar, Sample, Limits, GiveWay, result);
    } catch (const TGenerationStopped&) {
      result = {};
      result.Outcome = TTryOutcome::Abandoned;
    } catch (const std::bad_alloc&) {
      result = {};
      result.Outcome = TTryOutcome::Stopped;
      result.Message = std::string(NotEnoughMemoryText);
    }
  });
  return result;
}

} // namespace bramol
