#pragma once
// Generated parsers made runnable: the stubs completed with a scanner over standard input and an
// error printer that stops, compiled with Free Pascal and run on sentences.

#include "../support/GrammarFixture.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bramol::test {

struct TCommandRun {
  int Status = -1;
  std::string Output;
};

inline TCommandRun RunShell(const std::string& command) {
  TCommandRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.Output.append(buf, n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The punctuation definitions of a grammar text, in order: (text, symbol name). A definition is
// `'text' = Name .` at the start of a line (blanks before it allowed), '' standing for a quote.
inline std::vector<std::pair<std::string, std::string>> PunctuationOf(const std::string& grammar) {
  std::vector<std::pair<std::string, std::string>> found;
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  const auto word = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
  const std::size_t n = grammar.size();
  std::size_t seen = std::string::npos;
  for (std::size_t line = 0; line < n; ++line) {
    if (line > 0 && grammar[line - 1] != '\n') continue;
    std::size_t i = line;
    while (i < n && blank(grammar[i])) ++i;
    // blank lines before a definition lead to it from each of their starts: it counts once
    if (i >= n || grammar[i] != '\'' || i == seen) continue;
    seen = i;
    std::string text;
    for (++i; i < n; ++i) {
      if (grammar[i] != '\'') {
        text += grammar[i];
      } else if (i + 1 < n && grammar[i + 1] == '\'') {
        text += '\'';
        ++i;
      } else {
        break;
      }
    }
    if (i >= n || text.empty()) continue;
    for (++i; i < n && blank(grammar[i]);) ++i;
    if (i >= n || grammar[i] != '=') continue;
    for (++i; i < n && blank(grammar[i]);) ++i;
    const std::size_t name = i;
    if (i >= n || !letter(grammar[i])) continue;
    while (i < n && word(grammar[i])) ++i;
    const std::size_t nameEnd = i;
    while (i < n && blank(grammar[i])) ++i;
    if (i >= n || grammar[i] != '.') continue;
    found.emplace_back(std::move(text), grammar.substr(name, nameEnd - name));
  }
  return found;
}

// The start of a ReadSymbol over the program's first argument (words separated by blanks): it
// reads the next word into W and gives EndSymbol at the end; the caller adds the tests of W.
inline const std::string ArgumentScannerHead =
    "const Started : boolean = false;\n      InPos : integer = 1;\n"
    "var Input : string;\n\nprocedure ReadSymbol;\nvar W : string;\nbegin\n"
    "  if not Started then begin Input := ParamStr(1); Started := true end;\n"
    "  while (InPos <= Length(Input)) and (Input[InPos] = ' ') do Inc(InPos);\n"
    "  W := '';\n"
    "  while (InPos <= Length(Input)) and (Input[InPos] <> ' ') do\n"
    "  begin W := W + Input[InPos]; Inc(InPos) end;\n"
    "  if W = '' then TypeSymbole := EndSymbol\n";

// The members of the generated symbol type, without the first and the last.
inline std::vector<std::string> SymbolMembers(const std::string& source) {
  std::vector<std::string> members;
  for (const std::string& line : Lines(source)) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at != 19 || line.compare(at, 4, "Symb") != 0 || line.back() != ',') continue;
    members.push_back(line.substr(at, line.size() - at - 1));
  }
  return members;
}

// A generated program with Scanner in place of its ReadSymbol stub, an error printer that stops
// the run, and symbols left after the start rule reported as an error.
inline std::string WithScanner(std::string source, const std::string& Scanner) {
  const std::string stub = "procedure ReadSymbol;\nbegin\nend;\n";
  source.replace(source.find(stub), stub.size(), Scanner);
  const std::string error = "procedure PrintError(PError : string);\nbegin\nend;\n";
  source.replace(source.find(error), error.size(),
                 "procedure PrintError(PError : string);\nbegin\n  Writeln('error: ', PError);\n"
                 "  Halt(1);\nend;\n");
  const std::string end = "  End.\n";
  source.replace(source.rfind(end), end.size(),
                 "  if TypeSymbole <> EndSymbol then begin Writeln('error: trailing symbols'); "
                 "Halt(2) end;\n" +
                     end);
  return source;
}

// The program with its stubs completed. The scanner reads words separated by blanks from standard
// input: a punctuation text or a key word gives its symbol; other words give NUMBER when they
// begin with a digit, STRING when they begin with a double quote, IDENT when they begin with a
// letter (each where the grammar has that terminal), and UnknownSymbol otherwise. Every error
// stops the run; symbols left after the start rule are an error too.
inline std::string CompletedParser(std::string source, const std::string& grammar) {
  const std::vector<std::string> members = SymbolMembers(source);
  const std::set<std::string> known(members.begin(), members.end());
  std::string scanner = "const Started : boolean = false;\n      AtEnd : boolean = false;\n"
                        "var Ch : char;\n\nprocedure NextChar;\nbegin\n"
                        "  if Eof(Input) then AtEnd := true else Read(Input, Ch);\nend;\n\n"
                        "procedure ReadSymbol;\nvar W : string;\nbegin\n"
                        "  if not Started then begin Started := true; NextChar end;\n"
                        "  while not AtEnd and (Ch <= ' ') do NextChar;\n  W := '';\n"
                        "  while not AtEnd and (Ch > ' ') do begin W := W + Ch; NextChar end;\n"
                        "  if W = '' then TypeSymbole := EndSymbol\n";
  std::set<std::string> punctuation;
  for (const auto& [text, name] : PunctuationOf(grammar)) {
    punctuation.insert("Symb" + name);
    scanner += "  else if W = '" + PascalString(text) + "' then TypeSymbole := Symb" + name + "\n";
  }
  const std::set<std::string> classes = {"SymbNUMBER", "SymbSTRING", "SymbIDENT"};
  for (const std::string& m : members)
    if (!punctuation.count(m) && !classes.count(m))
      scanner += "  else if W = '" + m.substr(4) + "' then TypeSymbole := " + m + "\n";
  if (known.count("SymbNUMBER"))
    scanner += "  else if W[1] in ['0'..'9'] then TypeSymbole := SymbNUMBER\n";
  if (known.count("SymbSTRING"))
    scanner += "  else if W[1] = '\"' then TypeSymbole := SymbSTRING\n";
  if (known.count("SymbIDENT"))
    scanner += "  else if W[1] in ['a'..'z', 'A'..'Z'] then TypeSymbole := SymbIDENT\n";
  scanner += "  else TypeSymbole := UnknownSymbol;\nend;\n";

  return WithScanner(std::move(source), scanner);
}

// A temporary directory for one test, and Free Pascal to build programs in it.
class FreePascalTest : public testing::Test {
protected:
  void SetUp() override {
    if (RunShell("command -v fpc").Status != 0) GTEST_SKIP() << "fpc is not installed";
  }

  // Writes Source as Name.pas and compiles it; the compiler's messages on failure.
  TCommandRun Compile(const std::string& name, const std::string& source) {
    const std::filesystem::path file = Dir / (name + ".pas");
    std::ofstream(file, std::ios::binary) << source;
    return RunShell("cd " + ShellQuote(Dir.string()) +
                    " && fpc -Mtp -Sm -dSymbolType:=TypeSymbole -v0 " +
                    ShellQuote(file.filename().string()));
  }

  // Writes Source as Name.pas and compiles it as it stands, without defines.
  TCommandRun CompileAsItStands(const std::string& name, const std::string& source) {
    const std::filesystem::path file = Dir / (name + ".pas");
    std::ofstream(file, std::ios::binary) << source;
    return RunShell("cd " + ShellQuote(Dir.string()) + " && fpc -Mtp -v0 " +
                    ShellQuote(file.filename().string()));
  }

  // Generates the complete form of the parser of Grammar as program Name and compiles it as it
  // stands; false on failure.
  bool BuildCompleteParser(const std::string& grammar, const std::string& name) {
    const TGenerated out = Generate(grammar, 0, name, true);
    if (out.Error) {
      ADD_FAILURE() << "generation failed: " << out.Message;
      return false;
    }
    const TCommandRun run = CompileAsItStands(name, out.Text);
    if (run.Status != 0) {
      ADD_FAILURE() << run.Output << "\n" << out.Text.substr(0, 30000);
      return false;
    }
    return true;
  }

  // Runs the program Name on a file SAMPLE.TXT that holds Text: its status and what it wrote.
  TCommandRun RunOnFile(const std::string& name, const std::string& text) {
    std::ofstream(Dir / "SAMPLE.TXT", std::ios::binary) << text;
    return RunShell("cd " + ShellQuote(Dir.string()) + " && timeout 10 ./" + ShellQuote(name) +
                    " SAMPLE.TXT");
  }

  // Generates, completes and compiles the parser of Grammar as program Name; false on failure.
  bool BuildParser(const std::string& grammar, const std::string& name) {
    const TGenerated out = Generate(grammar, 0, name);
    if (out.Error) {
      ADD_FAILURE() << "generation failed: " << out.Message;
      return false;
    }
    const TCommandRun run = Compile(name, CompletedParser(out.Text, grammar));
    if (run.Status != 0) {
      ADD_FAILURE() << run.Output << "\n" << out.Text.substr(0, 30000);
      return false;
    }
    return true;
  }

  // Runs the parser Name on Sentence; a parser that does not end within seconds fails.
  TCommandRun Parse(const std::string& name, const std::string& sentence) {
    return RunShell("printf '%s\\n' " + ShellQuote(sentence) + " | timeout 10 " +
                    ShellQuote((Dir / name).string()));
  }

  // Every sentence of Accepted parses without a word; every one of Rejected stops with an error.
  void ExpectParses(const std::string& name, const std::vector<std::string>& Accepted,
                    const std::vector<std::string>& Rejected) {
    for (const std::string& sentence : Accepted) {
      const TCommandRun run = Parse(name, sentence);
      EXPECT_TRUE(run.Status == 0 && run.Output.empty())
          << "rejected: " << sentence << "\n"
          << run.Output << "(status " << run.Status << ")";
    }
    for (const std::string& sentence : Rejected) {
      const TCommandRun run = Parse(name, sentence);
      const bool reported =
          run.Status == 1 || run.Status == 2 || (run.Status == 0 && !run.Output.empty());
      EXPECT_TRUE(reported) << "accepted: " << sentence << "\n"
                            << run.Output << "(status " << run.Status << ")";
    }
  }

  const TTempDir Tmp{"bramol-fpc-"};
  const std::filesystem::path Dir = Tmp.Path;
};

} // namespace bramol::test
