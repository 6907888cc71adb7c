/*
 * Holds the operations on the single shared GenState(): reset, error recording, stop polling and
 * setting the state aside. A walk counts down StepsBeforePoll inline and reaches PollStop when it
 * runs out; a yes there records an error, and StopWalkNow then ends the walk. TStopRequests
 * installs the question for one generation, while TGenerationStateKept swaps the whole result out
 * so that a second read can run in between.
 */
#include "model/GenerationState.h"

#include "model/DeepStack.h"

#include <utility>

namespace bramol {

void ResetGenerationState() {
  TGenerationState& g = GenState();
  g.OutputStyle = OutputProgram;
  g.GenError = 0;
  g.GenErrorText = "";
  g.CurrentGrammar = nullptr;
  g.RuleList = nullptr;
  g.ErrorPos = NoSourcePos;
  // The index keys are views into the tree's name texts, so the two are emptied together.
  g.Rules.Clear();
  g.Tree.Clear();
  g.StopAsked = nullptr;
  // Zero makes the next counted step poll at once.
  g.StepsBeforePoll = 0;
  g.Stopped = false;
}

bool PollStop() {
  TGenerationState& g = GenState();
  g.StepsBeforePoll = StopPollSteps;
  if (!g.Stopped && g.StopAsked && g.StopAsked()) {
    g.Stopped = true;
    // No position is passed, so ErrorPos becomes NoSourcePos and an earlier error is overwritten.
    SetGenError(GenerationStoppedText);
  }
  // Once stopped, every poll answers at once.
  if (g.Stopped) g.StepsBeforePoll = 0;
  return g.Stopped;
}

bool StopWalkNow() {
  // PollStop has set the error by now, so both ways out leave GenError at 1.
  if (CanUnwind()) throw TGenerationStopped{};
  return true;
}

TStopRequests::TStopRequests(std::function<bool()> Asked) {
  TGenerationState& g = GenState();
  g.StopAsked = std::move(Asked);
  g.StepsBeforePoll = StopPollSteps;
  g.Stopped = false;
}

// A stop ends with its generation: the walks made later without a StopAsked are not stopped.
TStopRequests::~TStopRequests() {
  TGenerationState& g = GenState();
  g.StopAsked = nullptr;
  g.StepsBeforePoll = StopPollSteps;
  g.Stopped = false;
}

void SetGenError(std::string_view Text, TSourcePos Pos) {
  TGenerationState& g = GenState();
  g.GenError = 1;
  g.GenErrorText = Text;
  g.ErrorPos = Pos;
}

std::string VisibleText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      out += '^';
      // Flipping bit 6 gives the caret letter: 10 becomes 74, 'J', and 127 becomes 63, '?'.
      out += static_cast<char>(b ^ 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

TRuleNode* FindRule(std::string_view Text) {
  return GenState().Rules.Find(Text);
}

TGenerationStateKept::TGenerationStateKept() {
  TGenerationState& g = GenState();
  // The kept members start empty, so the swap also clears the global ones; nodes stay at their
  // addresses and List remains valid.
  std::swap(KeptTree, g.Tree);
  std::swap(KeptRules, g.Rules);
  Grammar = g.CurrentGrammar;
  List = g.RuleList;
  Error = std::exchange(g.GenError, 0);
  ErrorText = g.GenErrorText;
  ErrorPos = g.ErrorPos;
  StopAsked = std::exchange(g.StopAsked, nullptr);
  StepsBeforePoll = g.StepsBeforePoll;
  Stopped = std::exchange(g.Stopped, false);
}

TGenerationStateKept::~TGenerationStateKept() {
  TGenerationState& g = GenState();
  // What was built meanwhile moves into the members and is freed with them.
  std::swap(KeptTree, g.Tree);
  std::swap(KeptRules, g.Rules);
  g.CurrentGrammar = Grammar;
  g.RuleList = List;
  g.GenError = Error;
  g.GenErrorText = ErrorText;
  g.ErrorPos = ErrorPos;
  g.StopAsked = std::move(StopAsked);
  g.StepsBeforePoll = StepsBeforePoll;
  g.Stopped = Stopped;
}

void TGenerationStateKept::TakeBuilt(TRuleTree& Tree, TRuleIndex& Rules) {
  TGenerationState& g = GenState();
  std::swap(Tree, g.Tree);
  std::swap(Rules, g.Rules);
}

} // namespace bramol
