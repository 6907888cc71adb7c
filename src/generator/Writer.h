#pragma once
// The writer of the Pascal parser skeleton: its contexts, the line writer, symbol naming, and
// the steps that write the skeleton, the rule procedures, the alternatives and the groups.

#include "analysis/OrderedFirst.h"
#include "generator/OutputSink.h"
#include "model/GrammarDocument.h"
#include "model/RuleTree.h"
#include "model/ShortString.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace bramol {

// The identifiers the generated text uses, in table order.
struct TGeneratedIdentifiers {
  const char* SymbolTypeName = "TSymbol";
  const char* UnknownSymbol = "UnknownSymbol";
  const char* SymbolType = "SymbolType";
  const char* ReadSymbol = "ReadSymbol";
  const char* PrintError = "PrintError";
  const char* PError = "PError";
  const char* Expected = "Expected";
  const char* Process = "Process";
  const char* ReadSymbolAfter = "Read Symbol After";
  const char* EndSymbol = "EndSymbol";
};
inline constexpr TGeneratedIdentifiers GeneratedIdentifiers{};

// Where the procedure of each rule that the start rule reaches is declared. A rule is declared
// inside the procedure of the first rule that uses it, unless a use elsewhere could not reach it
// there: it then stands in the innermost procedure that encloses all its uses, before the first of
// them. Procedures of one level that call one declared after them get a forward declaration.
struct TProcedurePlan {
  struct TUse {
    TRuleNode* Node; // the use in the body
    int Procedure;   // of the rule it names; -1 when no rule has that name
  };
  struct TProcedure {
    TRuleNode* Rule = nullptr; // null for a main block that calls the start rule's procedure
    int Parent = -1;
    std::size_t Position = 0;  // among the children of its parent
    std::vector<int> Children; // in the order of their declarations
    std::vector<int> Forwards; // declared forward just before this procedure
    std::vector<TUse> Uses;    // the rule uses of its body, in the order of the walk
  };
  std::vector<TProcedure> Procedures; // the start rule's first
  std::unordered_map<const TRuleNode*, int> Ids;
  // The start rule is used by a rule: it has a procedure of its own, which the main block calls.
  bool StartHasProcedure = false;
};

// The state of one WriteParser run.
struct WriterContext {
  TGrammarDocument* Document = nullptr;
  TOutputSink* OutputFile = nullptr;
  String255 ProgramName; // in the output's own encoding
  bool BlankLinePending = false;
  // The complete form: a working scanner, error printer and main program (CompleteParser.h).
  bool Complete = false;

  // What went to OutputFile so far: at its size limit the whole walk stops.
  std::uint64_t BytesWritten = 0;
  // Lines on their way to OutputFile. WriteParser sends them in chunks, so that a line costs
  // neither memory of its own nor a call of the sink; otherwise each goes as it is written.
  std::string Pending;
  bool Chunked = false;

  // Whether while conditions may use a Pascal set: a set holds at most 256 members.
  bool SetsHoldSymbols = true;
  // The first set of the group being written: the symbol names of its terminals, in order.
  std::vector<String80> FirstSet;
  TProcedurePlan Procedures;

  // What the run remembers so as not to find it again, and the rooms its steps reuse.
  struct TCaches {
    // The names met while the first set of a group is collected.
    std::unordered_set<std::string> VisitedNames;
    // The room in which a repeated group's first set is built.
    std::vector<String80> LoopSet;
    // The text of a comment that needs more than one pair of braces, while it is written.
    std::string CommentText;
    // Punctuation found by text.
    struct TTextHash {
      using is_transparent = void;
      std::size_t operator()(std::string_view Text) const {
        return std::hash<std::string_view>{}(Text);
      }
    };
    std::unordered_map<std::string, const struct TPunctEntry*, TTextHash, std::equal_to<>>
        PunctByText;
    // The first terminals of rules, groups and sequences, collected once for the run.
    TOrderedFirst Firsts;
  } Caches;
};

// What a chain of alternatives is the body of; a group's content ends at its closing bracket.
enum class TBodyKind : std::uint8_t { RuleBody, OptionalGroup, RepeatedGroup };

// The bracket that ends the first alternative of a group's content; 0 for a rule body, which
// runs to the end of its chain.
constexpr char CloserOf(TBodyKind Kind) {
  switch (Kind) {
  case TBodyKind::OptionalGroup:
    return ']';
  case TBodyKind::RepeatedGroup:
    return '}';
  case TBodyKind::RuleBody:
    break;
  }
  return 0;
}

constexpr bool IsGroupContent(TBodyKind Kind) {
  return Kind != TBodyKind::RuleBody;
}

// The state of one rule procedure while it is written, within the run it belongs to.
struct RuleContext {
  explicit RuleContext(WriterContext& Run) : Writer(Run) {}

  WriterContext& Writer;
  TRuleNode* Node = nullptr;
  std::int32_t Level = 0;
  std::int32_t OpenTests = 0;
  std::int32_t AltIndent = 0;
  std::int32_t CaseIndent = 0;
  std::int32_t OptionalTests = 0;
  // The terminal of each open test, innermost last; grows as deep as the tests nest.
  std::vector<String80> OpenTestNames;
};

// WriteLine: one line, indented by the rule context, after a pending empty line.
void WriteLine(const RuleContext& Rule, std::string_view Line);

// A line as WriteLine writes it, built in place at the end of the pending output from pieces,
// so that it costs no string of its own. End sends it; a line left without End (an exception on
// the way) is taken back. Nothing else may be written while a line is open.
class TLine {
public:
  explicit TLine(const RuleContext& Rule);
  ~TLine();
  TLine(const TLine&) = delete;
  TLine& operator=(const TLine&) = delete;

  TLine& Add(std::string_view Text) {
    Out.append(Text);
    return *this;
  }
  TLine& Add(std::initializer_list<std::string_view> Pieces) {
    for (const std::string_view piece : Pieces) Out.append(piece);
    return *this;
  }
  // Name with a first 'a'..'z' made upper case.
  TLine& Capitalized(std::string_view Name);
  // The pieces as one Pascal string literal's content, and as one Pascal comment.
  TLine& Quoted(std::initializer_list<std::string_view> Pieces);
  TLine& Comment(std::initializer_list<std::string_view> Pieces);
  // The text written so far, for the helpers that append a piece of their own to it.
  std::string& Buffer() { return Out; }
  void End();

private:
  WriterContext& Writer;
  std::string& Out;
  std::size_t Start;
  bool Ended = false;
};
// A skeleton line: column 1, no pending empty line.
void WriteRaw(WriterContext& Writer, std::string_view Line);

// CapitalizeFirst: S with a first 'a'..'z' made upper case.
String255 CapitalizeFirst(std::string_view S);
// ResolveSymbolName: a rule or key word name as it is, a punctuation by its symbol name.
String80 ResolveSymbolName(WriterContext& Writer, std::string_view Symbol,
                           const TRuleNode* Where = nullptr);

// Pascal texts: a string literal's content with its quotes doubled, and a comment that
// holds Text whatever characters it has; the Append forms add them to Out.
std::string PascalString(std::string_view Text);
std::string PascalComment(std::string_view Text);
void AppendPascalString(std::string& Out, std::string_view Text);
void AppendPascalComment(std::string& Out, std::string_view Text);

// PlanProcedures: where the procedure of each rule the start rule reaches is declared.
TProcedurePlan PlanProcedures(TRuleNode* Start);

// The steps of the writer.
// ProgramName is written as it is, in the output's own encoding (it comes from a file name).
// Complete asks for the complete form of the parser (CompleteParser.h).
void WriteParser(TGrammarDocument& Document, TOutputSink& OutputFile, std::string_view ProgramName,
                 bool Complete = false);
// The procedures of the rules, rooted at the start rule, and the main block.
void WriteStartRule(WriterContext& Writer, TRuleNode* Start);
void WriteRuleProcedure(WriterContext& Writer, TRuleNode* Head, std::int32_t Level);
void WriteAlternatives(RuleContext& Rule, TRuleNode* First, TBodyKind BodyKind);
// The symbol names of the terminals that can begin the sequence at Node (to the end of its
// alternative), through groups and rules, and past those that can be empty; the first one is the
// terminal its first alternatives begin with. Empty after a failure.
std::vector<String80> LeadingTerminals(WriterContext& Writer, TRuleNode* Node);
// The condition that the symbol is one of Symbols: "SymbolType = Symb<X>" for one.
void AppendSymbolTest(std::string& Out, const WriterContext& Writer,
                      const std::vector<String80>& Symbols);
// The closer that pairs with the group opener, past nested groups; null if the chain has none
// (PairingCloser(TRuleNode*), of analysis/OrderedFirst.h, walks it each time).
// This one remembers for the run the closers of the long groups it passes, so that a walk
// over groups nested deep in each other does not go through the inner ones again and again.
TRuleNode* PairingCloser(WriterContext& Writer, TRuleNode* Opener);
void FirstSymbols(WriterContext& Writer, TRuleNode* Node);
// The first set of a repeated group's content from every terminal its alternatives can begin
// with, as LeadingTerminals finds them; left as FirstSymbols made it after a failure.
void LoopFirstSymbols(WriterContext& Writer, TRuleNode* Content);
// The condition of a repeated group's while line, on the first set.
void AppendWhileCondition(std::string& Out, const WriterContext& Writer);

// Whether a sequence is the only alternative of its chain, whose leading terminal is tested
// (but in a repeated group, whose while condition tests it), or one of several, which the
// choice between them tests.
enum class TAlternativeKind : std::uint8_t { OnlyAlternative, OneOfSeveral };
void WriteSequence(RuleContext& Rule, TRuleNode* First, TAlternativeKind Kind, TBodyKind BodyKind);

} // namespace bramol
