#pragma once
// The global state of generation: one instance for the whole run, shared by the reader, the
// writer and the workbench.

#include "model/GrammarDocument.h"
#include "model/RuleTree.h"
#include "model/ShortString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bramol {

// The values of OutputStyle.
inline constexpr std::uint8_t OutputProgram = 0;
inline constexpr std::uint8_t OutputUnit = 1;

struct TGenerationState {
  std::uint8_t OutputStyle = OutputProgram;
  std::uint8_t GenError = 0;
  String255 GenErrorText;
  TGrammarDocument* CurrentGrammar = nullptr;
  TRuleNode* RuleList = nullptr;
  // Where the last failure happened in the grammar text, NoSourcePos when nowhere in it.
  TSourcePos ErrorPos = NoSourcePos;
  // Owns the nodes that RuleList reaches; replaced by each build.
  TRuleTree Tree;
  // The rules of the current tree by name, built at the end of each build.
  TRuleIndex Rules;
  // Asked every StopPollSteps steps of the reader's, the checks' and the writer's walks whether
  // the generation is to stop (on the thread of the walk); empty: never.
  std::function<bool()> StopAsked;
  std::uint32_t StepsBeforePoll = 0;
  // Set by the first poll that is told to stop, for the rest of the generation (TStopRequests).
  bool Stopped = false;
};

// The one instance (asked for at every step of the reader and the writer, so kept inline).
inline TGenerationState& GenState() {
  static TGenerationState state;
  return state;
}

// Whether the generation failed: GenError is set.
inline bool GenFailed() {
  return GenState().GenError != 0;
}

// The message of every step of the reader and the writer that finds no memory for its work.
inline constexpr std::string_view NotEnoughMemoryText = "Not Enough Memory to Perform Task";

// The message of a generation stopped on request.
inline constexpr std::string_view GenerationStoppedText = "Generation stopped";

// The steps of a walk (a symbol read, a node visited, a chunk written) between two polls.
inline constexpr std::uint32_t StopPollSteps = 4096;

// PollStop: asks StopAsked at once; true when the generation is to stop, now or since an
// earlier poll. The first true answer sets the error GenerationStoppedText.
bool PollStop();

// StopPolled: counts Steps steps of a walk and polls when their number is reached; true when
// the generation is to stop. Costs a subtraction between the polls.
inline bool StopPolled(std::uint32_t Steps = 1) {
  TGenerationState& g = GenState();
  if (g.StepsBeforePoll > Steps) {
    g.StepsBeforePoll -= Steps;
    return false;
  }
  return PollStop();
}

// Thrown out of a walk of the checks or the writer where the generation is to stop, and caught
// where the walk began.
struct TGenerationStopped {};

// StopWalk: StopPolled, and when the generation is to stop, throws TGenerationStopped where the
// walk may be left by an exception (CanUnwind); where it may not, true: the walk ends by the
// error it finds set.
bool StopWalkNow();
inline bool StopWalk(std::uint32_t Steps = 1) {
  return StopPolled(Steps) && StopWalkNow();
}

// Sets StopAsked for a generation, and clears it again at the end of the scope.
class TStopRequests {
public:
  explicit TStopRequests(std::function<bool()> Asked);
  ~TStopRequests();
  TStopRequests(const TStopRequests&) = delete;
  TStopRequests& operator=(const TStopRequests&) = delete;
};

// Keeps the state of the session's last generation while other work reads a grammar with the
// same reader (the checks while typing, a syntax diagram, the rule names of a text): its tree,
// rule index, current grammar, rule list, error and stop requests are set aside (the tree and
// the index empty, no error, no stop asked) and put back at the end of the scope. What was
// built meanwhile goes with them, unless TakeBuilt takes it first.
class TGenerationStateKept {
public:
  TGenerationStateKept();
  ~TGenerationStateKept();
  TGenerationStateKept(const TGenerationStateKept&) = delete;
  TGenerationStateKept& operator=(const TGenerationStateKept&) = delete;
  // Gives the tree and the index built since to Tree and Rules (their old content is dropped).
  void TakeBuilt(TRuleTree& Tree, TRuleIndex& Rules);

private:
  TRuleTree KeptTree;
  TRuleIndex KeptRules;
  TGrammarDocument* Grammar;
  TRuleNode* List;
  std::uint8_t Error;
  String255 ErrorText;
  TSourcePos ErrorPos;
  std::function<bool()> StopAsked;
  std::uint32_t StepsBeforePoll;
  bool Stopped;
};

// Back to the start-up values: no grammar, no rule list, no error, output style Program.
void ResetGenerationState();

// Sets GenError and GenErrorText, remembering where in the grammar text it happened.
void SetGenError(std::string_view Text, TSourcePos Pos = NoSourcePos);

// VisibleText: Text with every control character (the bytes 0-31 and 127) in caret notation,
// ^@ for NUL, ^[ for ESC, ^J for a line feed, ^? for DEL, as `cat -v` shows them; every other
// byte stays as it is, so it serves code page 437 and UTF-8 texts alike. A message that quotes
// the grammar's text is shown through it: whole, and harmless to a terminal or a message box.
std::string VisibleText(std::string_view Text);

// FindRule: the first rule of RuleList whose Name equals Text exactly, or nil.
TRuleNode* FindRule(std::string_view Text);

} // namespace bramol
