#pragma once
// The parts the grammar checks share: tables of names, Pascal names, the stepping that polls
// for a stop, and the checker whose work the files of this folder do, each for one concern.
// They read the grammar through its analysis (analysis/AnalysisData.h).

#include "analysis/AnalysisData.h"
#include "analysis/ConflictExample.h"
#include "generator/GrammarChecks.h"
#include "model/GenerationState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramol::checks {

// The open-addressed name tables of the analysis.
template <bool FoldCase> using TNameTable = analysis::TNameTable<FoldCase>;

// ---- Pascal names ----

std::string Upper(std::string_view Text);
std::string Capitalized(std::string_view Text);
bool IsPascalIdentifier(std::string_view Text);
bool IsPunctuation(const String80& Name);
bool IsKeyWord(const TRuleNode& Node);
// A terminal as the user wrote it: key words bare, everything else quoted.
std::string Shown(std::string_view Name);

// ---- Stopping ----

// Counts the steps of the checks' work and polls, every StopPollSteps of them, whether the
// generation is to stop: the checks then end there (they run on the caller's stack, from which
// TGenerationStopped is always thrown). The count is a word of its own, not the generation
// state's, so that the loops that count keep what they walk in registers.
class TStepCounter {
public:
  void operator()(std::size_t Steps = 1) {
    Taken += Steps;
    if (Taken >= StopPollSteps) Poll();
  }

private:
  void Poll() {
    Taken = 0;
    StopWalk(StopPollSteps);
  }
  std::size_t Taken = 0;
};

class TChecker {
public:
  TChecker(const TGrammarDocument& Document, const TRuleNode* RuleList,
           const TCheckedOutput& Output, const TGrammarAnalysis& Analysis);

  std::vector<TGrammarWarning> Run();

private:
  using TData = TGrammarAnalysis::TData;

  // No one reads thousands of warnings: the first MaxWarnings in text order are kept.
  static constexpr std::size_t MaxWarnings = 100;
  static bool InTextOrder(const TGrammarWarning& A, const TGrammarWarning& B) {
    const auto key = [](TSourcePos p) { return p == NoSourcePos ? -1 : static_cast<long long>(p); };
    return key(A.Pos) < key(B.Pos);
  }
  void KeepFirstInTextOrder();
  void Warn(TSourcePos Pos, std::string Text);

  // The number of the rule of that name, or -1.
  int FindRule(std::string_view Name) const { return D.RuleByName.Find(Name); }
  // The punctuation entry that names a punctuation text: the first whose text contains it.
  const TPunctEntry* PunctFor(const String80& Name) const;

  // Every node of the tree, in no particular order.
  template <class Fn> void ForEachNode(Fn&& Visit) const { ForEachNodeFrom(RuleList, Visit, true); }
  // The nodes of one rule (its node, then its body), or with Following those of the rules
  // after it too.
  template <class Fn>
  void ForEachNodeFrom(const TRuleNode* First, Fn&& Visit, bool Following = false) const {
    std::vector<const TRuleNode*> pending;
    if (First && !Following) {
      Visit(*First);
      First = First->Next;
    }
    for (const TRuleNode* node = First;;) {
      for (; node; node = node->Next) {
        Step();
        Visit(*node);
        if (node->Alt) pending.push_back(node->Alt);
      }
      if (pending.empty()) break;
      node = pending.back();
      pending.pop_back();
    }
  }

  // Rules.cpp: rules defined twice or never used
  void CheckRuleDefinitions();

  // Names.cpp: punctuation, terminals, the names of the enumeration, procedures and program
  void CheckPunctuation();
  void CheckTerminals();
  void CheckUndefinedPunctuation(const TRuleNode& Node, TNameTable<false>& Seen);
  enum class TNameKind { Punctuation, KeyWord, Rule };
  struct TName {
    std::string Pascal;      // as written in the generated file
    TNameKind Kind;          // what gives it, for the message
    std::string_view Source; // the punctuation, key word or rule name that gives it
    TSourcePos Pos;
    std::string What() const;
  };
  // A terminal by its name, with where the first of them stands.
  struct TTerminal {
    std::string_view Name;
    TSourcePos First = NoSourcePos;
  };
  void TerminalNamed(std::string_view Name, TSourcePos Pos);
  const std::vector<TName>& Members();
  void CheckClashes(std::vector<const TName*> Names, const char* Kind);
  void CheckSymbolNames();
  // The rules that get a procedure: every rule used from the start rule (the start rule too
  // when another rule uses it).
  bool HasProcedure(std::size_t R) const { return R == 0 ? D.StartUsed : Rules[R].Reachable; }
  static std::string ProcedureName(const TRuleNode& Rule) {
    return "Process" + Capitalized(Rule.Name);
  }
  void CheckProcedureNames();
  void CheckProgramName();
  // The members and the terminals the checks of names made, freed once those checks are done.
  void ForgetMembers() {
    MembersKnown = false;
    MemberNames = std::vector<TName>();
    TerminalFirst = std::vector<TSourcePos>();
    ExtraByName = TNameTable<false>();
    Extra = std::vector<TTerminal>();
  }

  // Recursion.cpp: left recursion
  std::vector<int> LeadingRules(std::size_t Rule) const;
  void CheckLeftRecursion();

  // Nesting.cpp: the depth of the procedures
  // Free Pascal compiles at most this many levels of nested procedures; in a unit the start
  // rule's body is itself a procedure, Interprete.
  static constexpr int MaxNesting = 31;
  void CheckNesting();
  void CheckPlannedNesting();

  // Conflicts.cpp: the LL(1) conflicts
  void CheckConflicts();

  const TGrammarDocument& Document;
  const TRuleNode* RuleList;
  TCheckedOutput Output;
  const TData& D;
  const std::vector<TRuleFacts>& Rules;
  TConflictExamples Examples; // the examples under the conflicts' warnings

  bool MembersKnown = false;
  std::vector<TName> MemberNames;
  TNameTable<false> DefinedPunctuation;  // the texts of the punctuation table
  std::vector<TSourcePos> TerminalFirst; // of the analysis's terminals, by their numbers
  TNameTable<false> ExtraByName;         // the key words of no rule body
  std::vector<TTerminal> Extra;
  std::vector<TGrammarWarning> Warnings;
  std::size_t Dropped = 0;
  mutable TStepCounter Step;
};

} // namespace bramol::checks
