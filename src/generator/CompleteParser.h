#pragma once
// The complete form of the generated parser: the skeleton with a working scanner over a file or
// standard input, an error printer that reports "FILE:LINE:COL: error: TEXT" and stops, and a
// main program (or a unit's entry) that parses the whole input. The writer calls these at the
// points where the complete form adds to the skeleton; each writes nothing when the run's
// WriterContext is not Complete.

#include "generator/Writer.h"

#include <string>
#include <string_view>

namespace bramol {

// The name of the symbol variable: TypeSymbole in the skeleton, SymbolType in the complete form,
// which reads it everywhere under that one name.
std::string_view SymbolVariable(const WriterContext& Writer);

// A unit's interface: the entry that parses a file.
void WriteCompleteInterface(WriterContext& Writer);
// In place of the two empty stubs: the scanner's state, ReadSymbol and PrintError.
void WriteCompleteScanner(WriterContext& Writer);
// At the start of the main block, before the first ReadSymbol: the input of a program.
void WriteCompleteMainStart(const RuleContext& Rule);
// At the end of the start rule's body: the test that the whole input was read.
void WriteCompleteInputEnd(const RuleContext& Rule);
// A unit's entry that parses a file, after the start rule.
void WriteCompleteUnitEntry(WriterContext& Writer);

// The text of a case statement's else branch: "Writeln" in the skeleton, the error printer in
// the complete form.
std::string_view CaseElseCall(const WriterContext& Writer);

} // namespace bramol
