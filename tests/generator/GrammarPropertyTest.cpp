// What makes the grammar checks worth having: a grammar that gets no warning gives a parser
// that compiles and parses exactly its language. Random grammars (rules used from several
// places, alternatives, groups of both kinds nested in each other, punctuation) are drawn by a
// small generator; those without a warning are compiled with Free Pascal, completed with a
// scanner, and run on random sentences of the grammar and on those sentences with one token
// changed, which an independent recognizer decides.

#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"
#include "FreePascalParser.h"

#include <gtest/gtest.h>

#include "generator/GrammarChecks.h"
#include "sample/TrySentence.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace bramol {
namespace {

namespace fs = std::filesystem;

// ---- Random grammars ----

// Terminals: key words, and punctuation with their symbol names.
const std::vector<std::pair<std::string, std::string>> Terminals = {
    {"A", "SymbA"},      {"B", "SymbB"},    {"C", "SymbC"},    {"D", "SymbD"},
    {"E", "SymbE"},      {"+", "SymbPlus"}, {";", "SymbSemi"}, {"(", "SymbLParen"},
    {")", "SymbRParen"}, {",", "SymbComma"}};
const char* const PunctDefinitions = "'+' = Plus.\n';' = Semi.\n'(' = LParen.\n')' = RParen.\n"
                                     "',' = Comma.\n";
const char* const RuleNames[] = {"start", "alpha", "beta", "gamma", "delta", "epsilon"};

enum class TKind { Terminal, Use, Optional, Repeated };
struct TElem {
  TKind Kind;
  int Index; // the terminal, the rule, or the group
};
using TSeq = std::vector<TElem>;
using TAlts = std::vector<TSeq>;

struct TRandomGrammar {
  std::vector<TAlts> Rules;
  std::vector<TAlts> Groups;
  std::string Text;
  // what it exercises
  bool Choice = false, Nested = false, SharedRule = false;
};

class TGrammarDrawer {
public:
  explicit TGrammarDrawer(std::uint32_t Seed) : Random(Seed) {}

  TRandomGrammar Draw() {
    G = TRandomGrammar{};
    const int rules = 2 + Pick(4);
    Uses.assign(static_cast<std::size_t>(rules), 0);
    RuleCount = rules;
    for (int r = 0; r < rules; ++r) G.Rules.push_back(Alternatives(0));
    G.SharedRule = std::any_of(Uses.begin(), Uses.end(), [](int u) { return u > 1; });
    G.Text = PunctDefinitions;
    for (int r = 0; r < rules; ++r)
      G.Text +=
          std::string(RuleNames[r]) + " = " + Show(G.Rules[static_cast<std::size_t>(r)]) + " .\n";
    return G;
  }

private:
  int Pick(int n) { return static_cast<int>(Random() % static_cast<std::uint32_t>(n)); }

  TAlts Alternatives(int Depth) {
    const int roll = Pick(20);
    const int n = roll < 11 ? 1 : roll < 17 ? 2 : 3;
    if (n > 1) G.Choice = true;
    TAlts alts;
    for (int i = 0; i < n; ++i) alts.push_back(Sequence(Depth));
    return alts;
  }

  TSeq Sequence(int Depth) {
    TSeq seq;
    for (int n = 1 + Pick(3); n > 0; --n) {
      const int roll = Pick(12);
      if (roll < 6) {
        seq.push_back({TKind::Terminal, Pick(static_cast<int>(Terminals.size()))});
      } else if (roll < 9) {
        const int r = Pick(RuleCount);
        ++Uses[static_cast<std::size_t>(r)];
        seq.push_back({TKind::Use, r});
      } else if (Depth < 3) {
        if (Depth > 0) G.Nested = true;
        TAlts content = Alternatives(Depth + 1);
        G.Groups.push_back(std::move(content));
        seq.push_back(
            {roll < 11 ? TKind::Optional : TKind::Repeated, static_cast<int>(G.Groups.size()) - 1});
      } else {
        seq.push_back({TKind::Terminal, Pick(static_cast<int>(Terminals.size()))});
      }
    }
    return seq;
  }

  std::string Show(const TAlts& Alts) const {
    std::string out;
    for (std::size_t i = 0; i < Alts.size(); ++i) {
      if (i) out += " | ";
      for (std::size_t k = 0; k < Alts[i].size(); ++k) {
        const TElem& e = Alts[i][k];
        if (k) out += " ";
        switch (e.Kind) {
        case TKind::Terminal: {
          const std::string& t = Terminals[static_cast<std::size_t>(e.Index)].first;
          out += t[0] >= 'A' && t[0] <= 'Z' ? t : "'" + t + "'";
          break;
        }
        case TKind::Use:
          out += RuleNames[e.Index];
          break;
        case TKind::Optional:
          out += "[ " + Show(G.Groups[static_cast<std::size_t>(e.Index)]) + " ]";
          break;
        case TKind::Repeated:
          out += "{ " + Show(G.Groups[static_cast<std::size_t>(e.Index)]) + " }";
          break;
        }
      }
    }
    return out;
  }

  std::mt19937 Random;
  TRandomGrammar G;
  std::vector<int> Uses;
  int RuleCount = 0;
};

// ---- An independent recognizer: for each nonterminal and start, the set of ends ----

// Nonterminals: the rules, then the groups. A group is a nonterminal that also derives nothing;
// a repeated group's alternatives are followed by the group itself.
class TRecognizer {
public:
  explicit TRecognizer(const TRandomGrammar& grammar)
      : G(grammar), Repeated(grammar.Groups.size(), false) {
    for (const auto* set : {&grammar.Rules, &grammar.Groups})
      for (const TAlts& alts : *set)
        for (const TSeq& seq : alts)
          for (const TElem& e : seq)
            if (e.Kind == TKind::Repeated) Repeated[static_cast<std::size_t>(e.Index)] = true;
  }

  bool Accepts(const std::vector<int>& Tokens) {
    const std::size_t n = Tokens.size();
    const std::size_t count = G.Rules.size() + G.Groups.size();
    Ends.assign(count, std::vector<std::uint64_t>(n + 1, 0));
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t x = 0; x < count; ++x)
        for (std::size_t i = 0; i <= n; ++i) {
          std::uint64_t found = Ends[x][i];
          const bool rule = x < G.Rules.size();
          const TAlts& alts = rule ? G.Rules[x] : G.Groups[x - G.Rules.size()];
          const bool repeated = !rule && Repeated[x - G.Rules.size()];
          if (!rule) found |= Bit(i);
          for (const TSeq& seq : alts) {
            std::uint64_t at = Bit(i);
            for (const TElem& e : seq) at = Step(at, e, Tokens);
            if (repeated) at = StepNonterminal(at, x);
            found |= at;
          }
          if (found != Ends[x][i]) {
            Ends[x][i] = found;
            changed = true;
          }
        }
    }
    return (Ends[0][0] & Bit(n)) != 0;
  }

private:
  static std::uint64_t Bit(std::size_t i) { return std::uint64_t{1} << i; }

  std::uint64_t StepNonterminal(std::uint64_t At, std::size_t X) const {
    std::uint64_t out = 0;
    for (std::size_t k = 0; k < 64; ++k)
      if (At & Bit(k)) out |= Ends[X][k];
    return out;
  }

  std::uint64_t Step(std::uint64_t At, const TElem& E, const std::vector<int>& Tokens) const {
    if (E.Kind == TKind::Terminal) {
      std::uint64_t out = 0;
      for (std::size_t k = 0; k < Tokens.size(); ++k)
        if ((At & Bit(k)) && Tokens[k] == E.Index) out |= Bit(k + 1);
      return out;
    }
    const std::size_t x = E.Kind == TKind::Use ? static_cast<std::size_t>(E.Index)
                                               : G.Rules.size() + static_cast<std::size_t>(E.Index);
    return StepNonterminal(At, x);
  }

  const TRandomGrammar& G;
  std::vector<bool> Repeated;
  std::vector<std::vector<std::uint64_t>> Ends;
};

// ---- Random sentences ----

class TSentenceDrawer {
public:
  TSentenceDrawer(const TRandomGrammar& grammar, std::uint32_t Seed) : G(grammar), Random(Seed) {
    // the fewest tokens each rule derives, for ending a derivation that runs deep
    Cost.assign(G.Rules.size(), 1 << 20);
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t r = 0; r < G.Rules.size(); ++r) {
        const int c = AltsCost(G.Rules[r]);
        if (c < Cost[r]) {
          Cost[r] = c;
          changed = true;
        }
      }
    }
  }

  // A sentence of at most 40 tokens, or nothing when the draws run too long.
  bool Draw(std::vector<int>& Out) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      Out.clear();
      if (Derive(G.Rules[0], 0, Out) && Out.size() <= 40) return true;
    }
    return false;
  }

private:
  int SeqCost(const TSeq& Seq) const {
    long total = 0;
    for (const TElem& e : Seq)
      total += e.Kind == TKind::Terminal ? 1
               : e.Kind == TKind::Use    ? Cost[static_cast<std::size_t>(e.Index)]
                                         : 0;
    return static_cast<int>(std::min<long>(total, 1 << 20));
  }
  int AltsCost(const TAlts& Alts) const {
    int best = 1 << 20;
    for (const TSeq& s : Alts) best = std::min(best, SeqCost(s));
    return best;
  }

  bool Derive(const TAlts& Alts, int Depth, std::vector<int>& Out) {
    if (Out.size() > 40 || Depth > 60) return false;
    std::size_t pick = Random() % Alts.size();
    if (Depth > 6) {
      for (std::size_t i = 0; i < Alts.size(); ++i)
        if (SeqCost(Alts[i]) < SeqCost(Alts[pick])) pick = i;
    }
    for (const TElem& e : Alts[pick]) {
      switch (e.Kind) {
      case TKind::Terminal:
        Out.push_back(e.Index);
        break;
      case TKind::Use:
        if (!Derive(G.Rules[static_cast<std::size_t>(e.Index)], Depth + 1, Out)) return false;
        break;
      case TKind::Optional:
        if (Depth <= 6 && Random() % 2)
          if (!Derive(G.Groups[static_cast<std::size_t>(e.Index)], Depth + 1, Out)) return false;
        break;
      case TKind::Repeated:
        for (int n = Depth <= 6 ? static_cast<int>(Random() % 3) : 0; n > 0; --n)
          if (!Derive(G.Groups[static_cast<std::size_t>(e.Index)], Depth + 1, Out)) return false;
        break;
      }
    }
    return true;
  }

  const TRandomGrammar& G;
  std::mt19937 Random;
  std::vector<int> Cost;
};

// ---- Running a generated parser ----

using TRun = test::TCommandRun;
using test::RunShell;

// The parser with a scanner over its first argument (tokens separated by spaces), an error
// printer that stops, and a test that the whole input was read. With Places, every error (the
// case statements' too) stops the run with "error: COLUMN: TEXT", the column where the symbol
// read last begins.
std::string Completed(std::string Source, bool Places = false) {
  std::string scanner = test::ArgumentScannerHead;
  if (Places) {
    const std::string read = "  W := '';\n";
    scanner.replace(scanner.find(read), read.size(), "  WordStart := InPos;\n" + read);
    scanner = "var WordStart : integer;\n" + scanner;
    for (std::size_t at = Source.find("else Writeln('"); at != std::string::npos;
         at = Source.find("else Writeln('", at))
      Source.replace(at, 12, "else PrintError");
  }
  // a terminal the grammar does not use has no member
  for (const auto& [text, member] : Terminals)
    if (Source.find(std::string(19, ' ') + member + ",\n") != std::string::npos)
      scanner += "  else if W = '" + text + "' then TypeSymbole := " + member + "\n";
  scanner += "  else TypeSymbole := UnknownSymbol;\nend;\n";
  const std::string stub = "procedure ReadSymbol;\nbegin\nend;\n";
  Source.replace(Source.find(stub), stub.size(), scanner);
  const std::string error = "procedure PrintError(PError : string);\nbegin\nend;\n";
  Source.replace(
      Source.find(error), error.size(),
      std::string("procedure PrintError(PError : string);\nbegin\n  Writeln('error: ', ") +
          (Places ? "WordStart, ': ', " : "") + "PError);\n  Halt(1);\nend;\n");
  const std::size_t end = Source.rfind("End.");
  Source.insert(end, Places
                         ? "if TypeSymbole <> EndSymbol then PrintError('end of input expected');\n"
                         : "if TypeSymbole <> EndSymbol then begin Writeln('error: trailing "
                           "symbols'); Halt(2) end;\n");
  return Source;
}

// The parser reports at its first error how many symbols it has read, the one in error included;
// the error branch of a case statement stops the run as the others do.
std::string WithErrorPositions(std::string Source) {
  const std::string head = "procedure ReadSymbol;\nvar W : string;\nbegin\n";
  Source.replace(Source.find(head), head.size(),
                 "const SymbolsRead : integer = 0;\n\n" + head + "  Inc(SymbolsRead);\n");
  const auto replaceAll = [&](const std::string& from, const std::string& to) {
    for (std::size_t at = Source.find(from); at != std::string::npos;
         at = Source.find(from, at + to.size()))
      Source.replace(at, from.size(), to);
  };
  replaceAll("Writeln('error: ', PError);", "Writeln('error at ', SymbolsRead, ': ', PError);");
  replaceAll("Writeln('error: trailing symbols');",
             "Writeln('error at ', SymbolsRead, ': trailing symbols');");
  replaceAll("else Writeln('", "else PrintError('");
  return Source;
}

// The verdict of a compiled parser run: accepted, or the number of the symbol in error.
struct TVerdict {
  bool Accepted = false;
  std::size_t ErrorToken = 0;
  bool operator==(const TVerdict&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const TVerdict& V) {
  return Out << (V.Accepted ? std::string("accepted") : "error at " + std::to_string(V.ErrorToken));
}
TVerdict VerdictOf(const test::TCommandRun& Run) {
  TVerdict v;
  v.Accepted = Run.Status == 0 && Run.Output.empty();
  const std::size_t at = Run.Output.find("error at ");
  if (at != std::string::npos) v.ErrorToken = std::stoul(Run.Output.substr(at + 9));
  return v;
}
// Try's verdict on a sample of Grammar.
TVerdict TryVerdict(const std::string& Grammar, const std::string& Sample, std::string& Message) {
  const TTextGrammar doc(test::Dos(Grammar), "P.GRM");
  const TTryResult r = TrySentence(doc, Sample);
  Message = r.Message;
  return {r.Outcome == TTryOutcome::Accepted, r.ErrorToken};
}

// The complete form of the parser of Grammar, as program Name in Dir, compiled as it stands.
bool BuildComplete(const std::string& Grammar, const fs::path& Dir, const std::string& Name) {
  const test::TGenerated out = test::Generate(Grammar, 0, Name, true);
  if (out.Error) {
    ADD_FAILURE() << out.Message;
    return false;
  }
  std::ofstream(Dir / (Name + ".pas"), std::ios::binary) << out.Text;
  const TRun build =
      RunShell("cd " + test::ShellQuote(Dir.string()) + " && fpc -Mtp -v0 " + Name + ".pas");
  EXPECT_EQ(build.Status, 0) << build.Output << "\n" << out.Text;
  return build.Status == 0;
}

// The outcome of a parser's run on a sentence of one line: "accepted", or "COLUMN: TEXT" of the
// first error, from either form of the output.
std::string Outcome(const TRun& Run) {
  if (Run.Status == 0 && Run.Output.empty()) return "accepted";
  std::string line = Run.Output.substr(0, Run.Output.find('\n'));
  const std::string token = "error: ";
  if (line.rfind(token, 0) == 0) return line.substr(token.size()); // error: COLUMN: TEXT
  // FILE:LINE:COLUMN: error: TEXT
  const std::size_t error = line.find(": " + token);
  const std::size_t column = line.rfind(':', error - 1);
  if (error == std::string::npos || column == std::string::npos) return line;
  return line.substr(column + 1, error - column - 1) + ": " + line.substr(error + 2 + token.size());
}

// The verdict of a complete parser on S.TXT: "accepted", or "LINE:COL" of its first error (each
// says its errors in its own words).
std::string CompleteVerdict(const TRun& Run) {
  if (Run.Status == 0 && Run.Output.empty()) return "accepted";
  const std::string line = Run.Output.substr(0, Run.Output.find('\n'));
  const std::string file = "S.TXT:", error = ": error: ";
  const std::size_t at = line.find(error);
  if (line.rfind(file, 0) != 0 || at == std::string::npos) return line;
  return line.substr(file.size(), at - file.size());
}
// Try's verdict in the same form.
std::string TryPlace(const TTryResult& R) {
  if (R.Outcome == TTryOutcome::Accepted) return "accepted";
  if (R.Outcome != TTryOutcome::Rejected && R.Outcome != TTryOutcome::ScanError) return R.Message;
  return std::to_string(R.Line) + ":" + std::to_string(R.Column);
}

std::string Words(const std::vector<int>& Tokens) {
  std::string out;
  for (int t : Tokens) {
    if (!out.empty()) out += ' ';
    out += Terminals[static_cast<std::size_t>(t)].first;
  }
  return out;
}

// The same tokens for Try: key words as they are, punctuation by its symbol name (<Semi>).
std::string TryWords(const std::vector<int>& Tokens) {
  std::string out;
  for (int t : Tokens) {
    if (!out.empty()) out += ' ';
    const auto& [text, member] = Terminals[static_cast<std::size_t>(t)];
    out += text[0] >= 'A' && text[0] <= 'Z' ? text : "<" + member.substr(4) + ">";
  }
  return out;
}

TEST(GrammarProperty, WarningFreeGrammarsGiveParsersOfTheirLanguage) {
  if (RunShell("command -v fpc").Status != 0) GTEST_SKIP() << "fpc is not installed";
  const test::TTempDir tmp("bramol-property-");
  const fs::path dir = tmp.Path;

  TGrammarDrawer drawer(20261223);
  int tried = 0, compiled = 0, choices = 0, nested = 0, shared = 0, tries = 0;
  const int wanted = 24;
  for (; compiled < wanted && tried < 200000; ++tried) {
    const TRandomGrammar g = drawer.Draw();
    ResetGenerationState();
    TTextGrammar doc(test::Dos(g.Text), "P.GRM");
    BuildGrammar(doc);
    ASSERT_EQ(GenState().GenError, 0) << g.Text << GenState().GenErrorText.str();
    if (!CheckGrammar(doc, GenState().RuleList, {"P", false}).empty()) continue;
    TStringSink sink;
    WriteParser(doc, sink, "P");
    // the writer's own errors (left recursion) stop a generation without any warning's help
    if (GenState().GenError) continue;
    // keep room for the grammars that nest groups and share rules, which are drawn less often
    const int needNested = std::max(0, wanted / 3 - nested);
    const int needShared = std::max(0, wanted / 4 - shared);
    const bool helps = (needNested && g.Nested) || (needShared && g.SharedRule);
    if (!helps && wanted - compiled <= needNested + needShared) continue;
    SCOPED_TRACE(g.Text);
    ++compiled;
    choices += g.Choice;
    nested += g.Nested;
    shared += g.SharedRule;

    const std::string name = "P" + std::to_string(compiled);
    std::ofstream(dir / (name + ".pas"), std::ios::binary)
        << WithErrorPositions(Completed(sink.Text()));
    const TRun build = RunShell("cd " + test::ShellQuote(dir.string()) +
                                " && fpc -Mtp -Sm -dSymbolType:=TypeSymbole -v0 " + name + ".pas");
    if (build.Status != 0) {
      ADD_FAILURE() << build.Output << "\n" << sink.Text();
      continue;
    }

    TSentenceDrawer sentences(g, static_cast<std::uint32_t>(compiled));
    TRecognizer recognizer(g);
    std::mt19937 random(static_cast<std::uint32_t>(1000 + compiled));
    for (int round = 0; round < 5; ++round) {
      std::vector<int> sentence;
      if (!sentences.Draw(sentence)) break;
      ASSERT_TRUE(recognizer.Accepts(sentence)) << Words(sentence);
      // the sentence, then the same with one token changed (or one added to an empty one)
      std::vector<int> changed = sentence;
      const int other = static_cast<int>(random() % Terminals.size());
      if (changed.empty()) {
        changed.push_back(other);
      } else {
        const std::size_t at = random() % changed.size();
        changed[at] = (changed[at] + 1 + other % (static_cast<int>(Terminals.size()) - 1)) %
                      static_cast<int>(Terminals.size());
      }
      for (const std::vector<int>& input : {sentence, changed}) {
        const bool member = recognizer.Accepts(input);
        const TRun run = RunShell(test::ShellQuote((dir / name).string()) + " " +
                                  test::ShellQuote(Words(input)));
        const bool accepted = run.Status == 0 && run.Output.empty();
        EXPECT_EQ(accepted, member) << "sentence: " << Words(input) << "\n" << run.Output;
        // Try parses as the compiled parser does: the same verdict, the first error at the
        // same symbol (for the sentences of the grammar's own terminals: another one is a
        // scan error to Try)
        bool known = true;
        for (int t : input)
          known = known && sink.Text().find(std::string(19, ' ') +
                                            Terminals[static_cast<std::size_t>(t)].second +
                                            ",\n") != std::string::npos;
        if (!known) continue;
        ++tries;
        std::string message;
        EXPECT_EQ(TryVerdict(g.Text, TryWords(input), message), VerdictOf(run))
            << "sentence: " << Words(input) << "\nTry: " << message << "\n"
            << run.Output;
      }
    }
  }
  EXPECT_EQ(compiled, wanted) << "drawn: " << tried;
  // the grammars tried hold what the property is about
  EXPECT_GE(choices, wanted / 3) << "drawn: " << tried;
  EXPECT_GE(nested, wanted / 3) << "drawn: " << tried;
  EXPECT_GE(shared, wanted / 4) << "drawn: " << tried;
  EXPECT_GE(tries, 3 * wanted) << "sentences compared with Try";
}

// The complete form of a parser decides as the parser completed for sentences of tokens does, and
// stops at the same place with the same message: random warning-free grammars, their sentences
// and the sentences with one token changed, written on one line with blanks between the tokens.
TEST(GrammarProperty, TheCompleteParserAgreesWithTheTokenParser) {
  if (RunShell("command -v fpc").Status != 0) GTEST_SKIP() << "fpc is not installed";
  const fs::path dir = fs::temp_directory_path() / ("bramol-complete-" + std::to_string(getpid()));
  fs::create_directories(dir);
  TGrammarDrawer drawer(20261226);
  int compiled = 0, rejected = 0, againstTry = 0;
  for (int tried = 0; compiled < 12 && tried < 100000; ++tried) {
    const TRandomGrammar g = drawer.Draw();
    ResetGenerationState();
    TTextGrammar doc(test::Dos(g.Text), "P.GRM");
    BuildGrammar(doc);
    ASSERT_EQ(GenState().GenError, 0) << g.Text << GenState().GenErrorText.str();
    if (!CheckGrammar(doc, GenState().RuleList, {"P", false}).empty()) continue;
    TStringSink sink;
    WriteParser(doc, sink, "P");
    if (GenState().GenError) continue;
    SCOPED_TRACE(g.Text);
    ++compiled;
    const std::string name = "T" + std::to_string(compiled);
    std::ofstream(dir / (name + ".pas"), std::ios::binary) << Completed(sink.Text(), true);
    const TRun build = RunShell("cd " + test::ShellQuote(dir.string()) +
                                " && fpc -Mtp -Sm -dSymbolType:=TypeSymbole -v0 " + name + ".pas");
    ASSERT_EQ(build.Status, 0) << build.Output;
    const std::string complete = "C" + std::to_string(compiled);
    if (!BuildComplete(g.Text, dir, complete)) continue;

    // a changed token is one the grammar has: another word is an error of the scanner's
    std::vector<int> used;
    for (std::size_t t = 0; t < Terminals.size(); ++t)
      if (sink.Text().find(std::string(19, ' ') + Terminals[t].second + ",\n") != std::string::npos)
        used.push_back(static_cast<int>(t));
    TSentenceDrawer sentences(g, static_cast<std::uint32_t>(compiled));
    std::mt19937 random(static_cast<std::uint32_t>(2000 + compiled));
    std::mt19937 layout(static_cast<std::uint32_t>(3000 + compiled));
    for (int round = 0; round < 5; ++round) {
      std::vector<int> sentence;
      if (!sentences.Draw(sentence)) break;
      std::vector<int> changed = sentence;
      const int other = used[random() % used.size()];
      if (changed.empty())
        changed.push_back(other);
      else
        changed[random() % changed.size()] = other;
      for (const std::vector<int>& input : {sentence, changed}) {
        const std::string words = Words(input);
        std::ofstream(dir / "S.TXT", std::ios::binary) << words;
        const std::string byTokens = Outcome(
            RunShell(test::ShellQuote((dir / name).string()) + " " + test::ShellQuote(words)));
        const TRun run =
            RunShell("cd " + test::ShellQuote(dir.string()) + " && ./" + complete + " S.TXT");
        EXPECT_EQ(Outcome(run), byTokens) << "sentence: " << words << "\n" << run.Output;
        if (byTokens != "accepted") {
          ++rejected;
          EXPECT_EQ(run.Status, 1);
          EXPECT_EQ(run.Output.rfind("S.TXT:1:", 0), 0u) << run.Output;
        }
        // Try on the same text, and on the same tokens laid out another way: over lines with
        // tabs and blanks, none next to punctuation, key words in small letters, a terminal by
        // its name in angle brackets; and that text with something foreign put in. The complete
        // parser's verdict, and its first error at Try's line and column.
        std::string laid;
        bool word = false; // the last token is a word: a word after it needs a gap
        for (std::size_t t = 0; t < input.size(); ++t) {
          static const char* const Gaps[] = {" ", "\t", "\n", "  ", "\r\n", "\n\t ", ""};
          const auto& [text, member] = Terminals[static_cast<std::size_t>(input[t])];
          std::string token = text;
          switch (layout() % 4) {
          case 0:
            token = "<" + member.substr(4) + ">";
            break;
          case 1:
            if (text[0] >= 'A' && text[0] <= 'Z') token = static_cast<char>(text[0] - 'A' + 'a');
            break;
          default:
            break;
          }
          const bool isWord = token[0] != '<' && std::isalpha(static_cast<unsigned char>(token[0]));
          std::string gap = Gaps[layout() % std::size(Gaps)];
          if (gap.empty() && word && isWord) gap = " ";
          if (t > 0 || layout() % 2) laid += gap;
          laid += token;
          word = isWord || token[0] == '<';
        }
        if (layout() % 2) laid += "\n";
        static const char* const Foreign[] = {"@", "x", "12", "'s'", "<Nothing>", "\x01", "F"};
        std::string foreign = laid;
        foreign.insert(layout() % (foreign.size() + 1),
                       std::string(" ") + Foreign[layout() % std::size(Foreign)] + " ");
        for (const std::string& text : {words, laid, foreign}) {
          std::ofstream(dir / "S.TXT", std::ios::binary) << text;
          const TRun onFile =
              RunShell("cd " + test::ShellQuote(dir.string()) + " && ./" + complete + " S.TXT");
          const TTextGrammar grammar(test::Dos(g.Text), "P.GRM");
          const TTryResult onTry = TrySentence(grammar, text);
          ++againstTry;
          EXPECT_EQ(CompleteVerdict(onFile), TryPlace(onTry))
              << "sample: [" << text << "]\n"
              << onFile.Output << "Try: " << onTry.Message;
        }
      }
    }
  }
  fs::remove_all(dir);
  EXPECT_EQ(compiled, 12);
  EXPECT_GT(rejected, 0);
  EXPECT_GE(againstTry, 6 * compiled) << "samples compared with Try";
}

// The nesting the checks allow is the nesting Free Pascal compiles: a chain of rules, each used
// first by the one before it, reaches 31 levels and compiles, one more level gets the warning
// and does not compile; the same chain whose rules the start rule uses too stands flat.
TEST(GrammarProperty, NestingWarnedWhereFreePascalRefusesIt) {
  if (RunShell("command -v fpc").Status != 0) GTEST_SKIP() << "fpc is not installed";
  const test::TTempDir tmp("bramol-nesting-");
  const fs::path dir = tmp.Path;
  auto name = [](int i) { return "r" + std::string(1, char('a' + i / 26)) + char('a' + i % 26); };
  auto chain = [&](int rules, bool flat) {
    std::string text = "s = A " + name(0);
    if (flat)
      for (int i = 1; i < rules; ++i) text += " " + name(i);
    text += " .\n";
    for (int i = 0; i < rules; ++i)
      text += name(i) + " = A " + (i + 1 < rules ? name(i + 1) : "B") + " | C .\n";
    return text;
  };
  struct TCase {
    int Rules;
    bool Unit, Flat, Compiles;
  };
  for (const TCase c :
       {TCase{31, false, false, true}, TCase{32, false, false, false}, TCase{30, true, false, true},
        TCase{31, true, false, false}, TCase{40, false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.Rules) + (c.Unit ? " unit" : " program") +
                 (c.Flat ? " flat" : ""));
    ResetGenerationState();
    GenState().OutputStyle = c.Unit ? OutputUnit : OutputProgram;
    TTextGrammar doc(test::Dos(chain(c.Rules, c.Flat)), "N.GRM");
    BuildGrammar(doc);
    ASSERT_EQ(GenState().GenError, 0);
    const std::vector<TGrammarWarning> warnings =
        CheckGrammar(doc, GenState().RuleList, {"N", c.Unit});
    EXPECT_EQ(warnings.empty(), c.Compiles);
    TStringSink sink;
    WriteParser(doc, sink, "N");
    ASSERT_EQ(GenState().GenError, 0);
    std::ofstream(dir / "N.pas", std::ios::binary) << sink.Text();
    const TRun build = RunShell("cd " + test::ShellQuote(dir.string()) +
                                " && fpc -Mtp -Sm -dSymbolType:=TypeSymbole -v0 N.pas");
    EXPECT_EQ(build.Status == 0, c.Compiles) << build.Output;
  }
}

// Try and the compiled parser of each example grammar agree on sentences of its language and on
// those sentences with a token changed, left out or put in, and on their beginnings: the same
// verdict, and the first error at the same symbol.
class TryAgrees : public test::FreePascalTest {};

TEST_F(TryAgrees, WithTheCompiledParsersOfTheExampleGrammars) {
  struct TCase {
    const char* File;
    std::vector<std::string> Seeds;
  };
  const std::vector<TCase> cases = {
      {"examples/CALC.GRM",
       {"BEGIN x := 1 ; PRINT x END", "BEGIN IF x THEN PRINT ( 1 + x ) ELSE x := 2 - 3 END"}},
      {"examples/JSON.GRM", {"{ \"a\" : 1 , \"b\" : [ TRUE , NULL , { } , [ ] , FALSE ] }"}},
      {"examples/PL0.GRM",
       {"CONST a = 1 , b = 2 ; VAR x , y ; PROCEDURE p ; VAR z ; BEGIN z := x ; ! z END ; "
        "BEGIN ? x ; CALL p ; IF ODD x THEN y := - x + ( a * b ) / 2 ; WHILE x # 0 DO "
        "x := x - 1 ; BEGIN ; END ; IF x <= y THEN ! y END ."}},
      {"examples/MINIPAS.GRM",
       {"PROGRAM p ; VAR x , y : INTEGER ; b : BOOLEAN ; BEGIN x := 1 ; IF x = 1 THEN "
        "y := x + 2 * 3 ELSE y := 0 ; WHILE NOT b AND TRUE DO BEGIN x := x - 1 ; b := x < 1 "
        "END ; IF x <> y THEN WRITELN ( x , ( y ) DIV 2 ) END ."}},
      {"tests/generator/grammars/OBERON0.GRM",
       {"MODULE m ; VAR x , y : INTEGER ; BEGIN x := 1 ; y := x + 2 * ( x - 3 ) END m ."}},
      {"tests/generator/grammars/TASTE.GRM",
       {"PROGRAM t { INT x , y ; VOID main ( ) { INT i ; i = 0 ; WHILE ( i < 10 ) { "
        "WRITE i * 2 ; i = i + 1 ; } IF ( i == 10 ) WRITE - i / 2 ; ELSE { BOOL c ; "
        "c = FALSE ; } READ x ; p ( ) ; } }"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string grammar = test::ReadFile(std::string(BRAMOL_SOURCE_DIR) + "/" + c.File);
    ASSERT_FALSE(grammar.empty());
    const std::string name = fs::path(c.File).stem().string();
    const test::TGenerated out = test::Generate(grammar, 0, name);
    ASSERT_FALSE(out.Error) << out.Message;
    const TRun build = Compile(name, WithErrorPositions(test::CompletedParser(out.Text, grammar)));
    ASSERT_EQ(build.Status, 0) << build.Output;
    // The words of the language, and each word's symbol as the completed scanner finds it.
    const auto punctuation = test::PunctuationOf(grammar);
    const std::vector<std::string> members = test::SymbolMembers(out.Text);
    const auto has = [&](const std::string& m) {
      return std::find(members.begin(), members.end(), m) != members.end();
    };
    const auto symbolOf = [&](const std::string& w) -> std::string {
      for (const auto& [text, symbol] : punctuation)
        if (w == text) return symbol;
      if (has("Symb" + w)) return w;
      if (w[0] >= '0' && w[0] <= '9' && has("SymbNUMBER")) return "NUMBER";
      if (w[0] == '"' && has("SymbSTRING")) return "STRING";
      if (std::isalpha(static_cast<unsigned char>(w[0])) && has("SymbIDENT")) return "IDENT";
      return {};
    };
    std::vector<std::string> vocabulary;
    for (const std::string& m : members) {
      std::string w = m.substr(4);
      for (const auto& [text, symbol] : punctuation)
        if (symbol == w) w = text;
      if (m == "SymbNUMBER") w = "7";
      if (m == "SymbSTRING") w = "\"s\"";
      if (m == "SymbIDENT") w = "y";
      vocabulary.push_back(w);
    }
    std::mt19937 random(20261226);
    int runs = 0;
    for (const std::string& seed : c.Seeds) {
      std::vector<std::string> tokens;
      for (std::size_t at = 0; at < seed.size();) {
        const std::size_t end = std::min(seed.find(' ', at), seed.size());
        tokens.push_back(seed.substr(at, end - at));
        at = end + 1;
      }
      std::vector<std::vector<std::string>> inputs = {tokens};
      for (int i = 0; i < 16; ++i) {
        std::vector<std::string> changed = tokens;
        const std::size_t at = random() % changed.size();
        const std::string& word = vocabulary[random() % vocabulary.size()];
        switch (i % 4) {
        case 0:
          changed[at] = word;
          break;
        case 1:
          changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 2:
          changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), word);
          break;
        default:
          changed.resize(at);
          break;
        }
        inputs.push_back(changed);
      }
      for (const std::vector<std::string>& input : inputs) {
        std::string words, sample;
        bool known = true;
        for (const std::string& w : input) {
          const std::string symbol = symbolOf(w);
          known = known && !symbol.empty();
          words += (words.empty() ? "" : " ") + w;
          sample += (sample.empty() ? "<" : " <") + symbol + ">";
        }
        if (!known) continue;
        const TRun run = Parse(name, words);
        std::string message;
        EXPECT_EQ(TryVerdict(grammar, sample, message), VerdictOf(run))
            << "sentence: " << words << "\nTry: " << message << "\n"
            << run.Output;
        ++runs;
      }
    }
    EXPECT_GT(runs, 10);
  }
}

} // namespace
} // namespace bramol
