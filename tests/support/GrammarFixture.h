#pragma once
// Shared helpers of the core's tests: grammars from literal texts, generation into memory.

#include "generator/OutputSink.h"
#include "generator/Writer.h"
#include "model/GenerationState.h"
#include "model/GrammarDocument.h"
#include "reader/GrammarReader.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bramol::test {

// The text as the edit buffer holds it: every line end CR LF.
inline std::string Dos(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

struct TGenerated {
  bool Error = false;
  std::string Message;
  std::string Text;
  // The document the text was generated from, the result's own: the generation state
  // (GenState().CurrentGrammar and the rules) refers to it while the result lives.
  std::unique_ptr<TTextGrammar> Grammar;
};

// Builds the grammar (LF line ends become CR LF) in a document of its own, returned with the
// result, and writes its parser into memory. Complete asks for the complete form of the parser.
inline TGenerated Generate(std::string_view grammar, int style = 0, std::string_view name = "T",
                           bool complete = false) {
  ResetGenerationState();
  GenState().OutputStyle = static_cast<std::uint8_t>(style);
  TGenerated result;
  result.Grammar = std::make_unique<TTextGrammar>(Dos(grammar), std::string(name) + ".GRM");
  TTextGrammar& doc = *result.Grammar;
  BuildGrammar(doc);
  if (!GenState().GenError) {
    TStringSink sink;
    WriteParser(doc, sink, name, complete);
    result.Text = sink.Text();
  }
  result.Error = GenState().GenError != 0;
  result.Message = GenState().GenErrorText.str();
  return result;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines of the generated text after the skeleton (from the first rule line on).
inline std::vector<std::string> RuleLines(const std::string& text) {
  std::vector<std::string> all = Lines(text);
  std::size_t i = 0;
  while (i < all.size() && all[i] != "end;") ++i; // ReadSymbol's end
  ++i;
  while (i < all.size() && all[i] != "end;") ++i; // PrintError's end
  return {all.begin() + static_cast<std::ptrdiff_t>(i + 1), all.end()};
}

// A word for the shell, quoted so that it stays one word.
inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

} // namespace bramol::test
