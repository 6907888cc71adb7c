// The compiler's output read as message lines, without a compiler: what Free Pascal 3.2 printed
// for real files (fpc -Mtp), fed a line at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/CompilerOutput.h"

using namespace bramol;

namespace {

// Splits at newlines and drops them. A final newline adds no empty line, so "a\nb\n" gives "a" and
// "b", but an empty line in the middle is kept.
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t At = 0;
  while (At < Text.size()) {
    const std::size_t End = Text.find('\n', At);
    // Without a newline End is npos, and the length End - At is then larger than the rest; substr
    // cuts it at the end of the text.
    Lines.push_back(Text.substr(At, End - At));
    // npos has to be tested first: npos + 1 wraps to 0, and the loop would start over from the
    // beginning without end.
    At = End == std::string::npos ? Text.size() : End + 1;
  }
  return Lines;
}

// Each case begins with these three lines and none expects them back, so every case also checks
// that they are dropped.
const std::string Banner = "Free Pascal Compiler version 3.2.2+dfsg-20 [2023/03/30] for x86_64\n"
                           "Copyright (c) 1993-2021 by Florian Klaempfl and others\n"
                           "Target OS: Linux for x86-64\n";

TEST(CompilerOutput, WhatFreePascalSaysOfRealFiles) {
  struct {
    const char* Name;
    std::string Output;
    // The expected texts fix how a line is rewritten: Fatal becomes "error", and a place without a
    // column gets column 1, so W.PAS(13) reads W.PAS:13:1. The closing "Compilation aborted" and
    // exitcode lines vanish, but "Cannot open file" stays although it has no place.
    std::vector<std::string> Shown;
    // Not the number of lines shown as errors. The first case shows three and counts 2, as its
    // Fatal only sums up the others; the missing unit has a lone Fatal with a place and counts 1;
    // the missing file has no place and counts 0.
    int Errors;
    // The name from the "Linking" line, empty if there was none. It does not mean success: the
    // last case fails in the linker and still gives "L", with one error.
    std::string Linked;
  } const Cases[] = {
      {"errors and warnings",
       Banner + "Compiling W.PAS\n"
                "W.PAS(4,10) Warning: Function result does not seem to be set\n"
                "W.PAS(8,8) Warning: Variable \"y\" does not seem to be initialized\n"
                "W.PAS(9,3) Error: Identifier not found \"z\"\n"
                "W.PAS(11,11) Error: Illegal expression\n"
                "W.PAS(13) Fatal: There were 2 errors compiling module, stopping\n"
                "Fatal: Compilation aborted\n"
                "Error: /usr/bin/ppcx64 returned an error exitcode\n",
       {"W.PAS:4:10: warning: Function result does not seem to be set",
        "W.PAS:8:8: warning: Variable \"y\" does not seem to be initialized",
        "W.PAS:9:3: error: Identifier not found \"z\"", "W.PAS:11:11: error: Illegal expression",
        "W.PAS:13:1: error: There were 2 errors compiling module, stopping"},
       2,
       ""},
      {"a missing unit: only a fatal error",
       Banner + "Compiling E.PAS\n"
                "E.PAS(2,6) Fatal: Can't find unit NoSuchUnitHere used by E\n"
                "Fatal: Compilation aborted\n"
                "Error: /usr/bin/ppcx64 returned an error exitcode\n",
       {"E.PAS:2:6: error: Can't find unit NoSuchUnitHere used by E"},
       1,
       ""},
      {"a missing file: no place at all",
       Banner + "Compiling NONE.PAS\n"
                "Fatal: Cannot open file \"NONE.PAS\"\n"
                "Fatal: Compilation aborted\n"
                "Error: /usr/bin/ppcx64 returned an error exitcode\n",
       {"error: Cannot open file \"NONE.PAS\""},
       0,
       ""},
      {"a unit with a note",
       Banner + "Compiling U.PAS\n"
                "U.PAS(6,5) Note: Local variable \"q\" not used\n"
                "9 lines compiled, 0.0 sec\n"
                "2 hint(s) issued\n"
                "1 note(s) issued\n",
       {"U.PAS:6:5: note: Local variable \"q\" not used"},
       0,
       ""},
      {"a program linked",
       Banner + "Compiling OK.PAS\n"
                "OK.PAS(2,5) Note: Local variable \"x\" is assigned but never used\n"
                "Linking OK\n"
                "5 lines compiled, 0.0 sec\n"
                "2 hint(s) issued\n"
                "1 note(s) issued\n",
       {"OK.PAS:2:5: note: Local variable \"x\" is assigned but never used"},
       0,
       "OK"},
      {"the linker's own lines stay as they stand",
       Banner + "Compiling L.PAS\n"
                "Linking L\n"
                "/usr/bin/ld.bfd: L.o: in function `main':\n"
                "L.PAS:(.text.n_main+0xa): undefined reference to `no_such_symbol_here'\n"
                "L.PAS(5,1) Error: Error while linking\n"
                "L.PAS(5,1) Fatal: There were 1 errors compiling module, stopping\n"
                "Fatal: Compilation aborted\n"
                "Error: /usr/bin/ppcx64 returned an error exitcode\n",
       {"/usr/bin/ld.bfd: L.o: in function `main':",
        "L.PAS:(.text.n_main+0xa): undefined reference to `no_such_symbol_here'",
        "L.PAS:5:1: error: Error while linking",
        "L.PAS:5:1: error: There were 1 errors compiling module, stopping"},
       1,
       "L"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The object gathers lines as they are added, so each case needs a new one. Its directory
    // appears in none of the expected texts.
    TCompilerOutput Output("/w");
    for (const std::string& Line : LinesOf(c.Output)) Output.Add(Line);
    std::vector<std::string> Shown;
    for (const TMessageLine& l : Output.Lines) Shown.push_back(l.Shown());
    EXPECT_EQ(Shown, c.Shown);
    EXPECT_EQ(Output.Errors(), c.Errors);
    EXPECT_EQ(Output.Linked(), c.Linked);
  }
}

// File holds the full path, worked out from the directory given to the constructor, so that a
// message can be traced to its file wherever the compiler ran.
TEST(CompilerOutput, PlacesAreTakenAgainstTheCompilersDirectory) {
  TCompilerOutput Output("/home/me/work");
  Output.Add("W.PAS(9,3) Error: Identifier not found \"z\"");
  Output.Add("../lib/U.PAS(1,2) Warning: w");
  Output.Add("/abs/V.PAS(3,4) Hint: h");
  // An ASSERT, since the indexing below would read past the end if a line had been dropped.
  ASSERT_EQ(Output.Lines.size(), 3u);
  EXPECT_EQ(Output.Lines[0].File, "/home/me/work/W.PAS");
  EXPECT_EQ(Output.Lines[0].Line, 9u);
  EXPECT_EQ(Output.Lines[0].Column, 3u);
  // The ".." is folded away: /home/me/work with ../lib/U.PAS gives /home/me/lib/U.PAS. An absolute
  // name, as in the third line, is taken as it is.
  EXPECT_EQ(Output.Lines[1].File, "/home/me/lib/U.PAS");
  EXPECT_EQ(Output.Lines[2].File, "/abs/V.PAS");
}

TEST(CompilerOutput, TheQuotedSourceIsShownInCodePage437) {
  // The compiler quotes the source in UTF-8; a byte that is no UTF-8 stays as it came.
  TCompilerOutput Output("/w");
  // C3 BC is the UTF-8 form of U+00FC, which is the single byte 81 in code page 437. FC alone in
  // the next line is not valid UTF-8 and has to come through unchanged.
  Output.Add("W.PAS(10,3) Error: Incompatible types: got \"\xC3\xBC\" expected \"LongInt\"");
  Output.Add("W.PAS(11,3) Error: Identifier not found \"\xFC\"");
  ASSERT_EQ(Output.Lines.size(), 2u);
  EXPECT_EQ(Output.Lines[0].Text, "Incompatible types: got \"\x81\" expected \"LongInt\"");
  EXPECT_EQ(Output.Lines[1].Text, "Identifier not found \"\xFC\"");
  // A byte that cannot be converted must not cost the message its place in the count.
  EXPECT_EQ(Output.Errors(), 2);
}

} // namespace
