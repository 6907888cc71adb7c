#pragma once
// The generation pipeline: a grammar document in, a Pascal source file out.

#include "generator/GrammarChecks.h"
#include "generator/OutputSink.h"
#include "model/GrammarDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bramol {

enum class TGenerationOutcome { NotAGrammar, GenerationFailed, GenerationDone };

// Told when each stage begins, so that a caller can show it.
class TGenerationProgress {
public:
  virtual ~TGenerationProgress() = default;
  // Building: OutputName is the name of the file to be written, GrammarDir the grammar's folder.
  virtual void Building(const std::string& /*OutputName*/, const std::string& /*GrammarDir*/) {}
  virtual void Writing() {}
  // Asked now and then while the grammar is read, checked and written: true stops the generation
  // with the message "Generation stopped", and the older output stays as it was. It is asked
  // every few thousand steps (symbols read, nodes visited, chunks of output), so it must answer
  // quickly; it may be asked on the thread that reads and writes the grammar (see DeepStack.h)
  // while the caller's thread waits for it.
  virtual bool StopRequested() { return false; }
};

struct TGenerationOptions {
  // The folder that receives the output; empty for the current directory.
  std::string OutputDir;
  TGenerationProgress* Progress = nullptr;
  // The size of the largest file written; a larger text stops the generation with an error.
  std::uint64_t MaxOutputBytes = TOutputSink::DefaultSizeLimit;
  // Receives the warnings of the grammar checks, in text order, when set; emptied first.
  std::vector<TGrammarWarning>* Warnings = nullptr;
  // The complete form of the parser: a scanner, an error printer and a main program that work
  // as they stand (CompleteParser.h); otherwise the skeleton.
  bool Complete = false;
};

// GenerateParser: builds the grammar of Document and writes its parser; Document may be null.
TGenerationOutcome GenerateParser(TGrammarDocument* Document,
                                  const TGenerationOptions& Options = {});

// The file GenerateParser writes for a grammar file: its name with ".PAS" (".pas" when the
// grammar's extension is lower case); empty when the path names no grammar file.
std::string OutputFileName(const std::string& GrammarPath);

} // namespace bramol
