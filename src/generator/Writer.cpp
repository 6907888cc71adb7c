// The output writer, symbol naming, and the program or unit skeleton around the rules.

#include "generator/Writer.h"

#include "generator/CompleteParser.h"

#include "model/DeepStack.h"
#include "model/GenerationState.h"
#include "reader/CharSets.h"

#include <new>

namespace bramol {

namespace {

constexpr std::string_view OutputTooLargeText = "Generated text too large";

// Thrown where the output reaches its size limit, and caught by WriteParser: nothing more can be
// written, so the walk ends there instead of going on through the rest of the grammar. (Where
// it cannot be thrown, the walk ends by the error it finds set, and nothing more is written.)
struct TOutputFull {};

// Whether Size more bytes may go to the output.
bool Account(WriterContext& w, std::size_t Size) {
  if (!w.OutputFile->CutShort() && w.BytesWritten + Size <= w.OutputFile->SizeLimit()) {
    w.BytesWritten += Size;
    return true;
  }
  if (!w.OutputFile->CutShort()) {
    w.OutputFile->MarkCutShort();
    SetGenError(OutputTooLargeText);
  }
  if (CanUnwind()) throw TOutputFull{};
  return false;
}

constexpr std::size_t ChunkSize = std::size_t{64} << 10;

void FlushOutput(WriterContext& w) {
  if (w.Pending.empty()) return;
  w.OutputFile->Write(w.Pending);
  w.Pending.clear();
}

// Sends the pending output on when a chunk is full (or at once, unchunked); each chunk, or
// each line unchunked, is a step of the walk that may stop it.
void FlushFull(WriterContext& w) {
  if (w.Chunked && w.Pending.size() < ChunkSize) return;
  StopWalk(w.Chunked ? StopPollSteps : 1);
  FlushOutput(w);
}

void Emit(WriterContext& w, std::string_view Text) {
  if (!Account(w, Text.size())) return;
  w.Pending += Text;
  FlushFull(w);
}

// The first line, "Program NAME;" or "Unit NAME;".
void WriteNameLine(WriterContext& w, std::string_view Keyword) {
  Emit(w, Keyword);
  if (Account(w, w.ProgramName.size())) {
    FlushOutput(w);
    w.OutputFile->WriteEncoded(w.ProgramName.view());
  }
  Emit(w, ";\n");
}

// A skeleton line made of pieces.
void WriteRawPieces(WriterContext& w, std::initializer_list<std::string_view> Pieces) {
  std::size_t size = 1;
  for (const std::string_view piece : Pieces) size += piece.size();
  if (!Account(w, size)) return;
  for (const std::string_view piece : Pieces) w.Pending += piece;
  w.Pending += '\n';
  FlushFull(w);
}

} // namespace

void WriteRaw(WriterContext& Writer, std::string_view Line) {
  WriteRawPieces(Writer, {Line});
}

// A line: [empty line] + 2 * OpenTests + Level + AltIndent + CaseIndent spaces + its text.
TLine::TLine(const RuleContext& Rule)
    : Writer(Rule.Writer), Out(Rule.Writer.Pending), Start(Rule.Writer.Pending.size()) {
  const int indent = 2 * Rule.OpenTests + Rule.Level + Rule.AltIndent + Rule.CaseIndent;
  if (Writer.BlankLinePending) Out += '\n';
  Writer.BlankLinePending = false;
  if (indent > 0) Out.append(static_cast<std::size_t>(indent), ' ');
}

TLine::~TLine() {
  if (!Ended) Out.resize(Start);
}

TLine& TLine::Capitalized(std::string_view Name) {
  const std::size_t at = Out.size();
  Out.append(Name);
  if (!Name.empty() && Name[0] >= 'a' && Name[0] <= 'z')
    Out[at] = static_cast<char>(Name[0] - 'a' + 'A');
  return *this;
}

TLine& TLine::Quoted(std::initializer_list<std::string_view> Pieces) {
  for (const std::string_view piece : Pieces) AppendPascalString(Out, piece);
  return *this;
}

TLine& TLine::Comment(std::initializer_list<std::string_view> Pieces) {
  bool plain = true;
  for (const std::string_view piece : Pieces) plain = plain && piece.find('}') == piece.npos;
  if (plain) {
    Out += '{';
    Add(Pieces);
    Out += '}';
    return *this;
  }
  std::string& text = Writer.Caches.CommentText;
  text.clear();
  for (const std::string_view piece : Pieces) text.append(piece);
  AppendPascalComment(Out, text);
  return *this;
}

void TLine::End() {
  Out += '\n';
  // Past the size limit the line is taken back: by the destructor when Account throws.
  if (!Account(Writer, Out.size() - Start)) {
    Ended = true;
    Out.resize(Start);
    return;
  }
  Ended = true;
  FlushFull(Writer);
}

void WriteLine(const RuleContext& Rule, std::string_view Line) {
  TLine(Rule).Add(Line).End();
}

String255 CapitalizeFirst(std::string_view S) {
  if (S.empty() || S[0] < 'a' || S[0] > 'z') return String255(S);
  String255 result;
  result += static_cast<char>(S[0] - 'a' + 'A');
  result += S.substr(1);
  return result;
}

// ResolveSymbolName: punctuation texts through the first table entry that contains them.
String80 ResolveSymbolName(WriterContext& w, std::string_view Symbol, const TRuleNode* Where) {
  const String80 n(Symbol);
  if (!PunctChars.Contains(n.First()) || n.empty()) return n;
  auto it = w.Caches.PunctByText.find(n.view());
  if (it == w.Caches.PunctByText.end()) {
    const TPunctEntry* entry = nullptr;
    if (w.Document->PunctTable)
      entry = w.Document->PunctTable->FirstThat([&](const TPunctEntry& e) {
        return e.Punct.view().find(n.view()) != std::string_view::npos;
      });
    it = w.Caches.PunctByText.emplace(n.str(), entry).first;
  }
  if (it->second) return it->second->Name;
  SetGenError("Undefined ponctuation: " + n.str(), Where ? Where->SourcePos : NoSourcePos);
  return n;
}

void AppendPascalString(std::string& Out, std::string_view Text) {
  for (std::size_t quote = Text.find('\''); quote != Text.npos; quote = Text.find('\'')) {
    Out.append(Text.substr(0, quote + 1)).append(1, '\'');
    Text.remove_prefix(quote + 1);
  }
  Out.append(Text);
}

std::string PascalString(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  AppendPascalString(out, Text);
  return out;
}

// A comment in braces; in (* *) when the text holds a brace that would end it early, and as
// several comments in a row when it holds both closers.
void AppendPascalComment(std::string& Out, std::string_view Text) {
  if (Text.find('}') == Text.npos) {
    Out.append("{").append(Text).append("}");
    return;
  }
  if (Text.find("*)") == Text.npos) {
    Out.append("(*").append(Text).append("*)");
    return;
  }
  while (!Text.empty()) {
    const std::size_t brace = Text.find('}');
    const std::string_view piece = Text.substr(0, brace);
    if (!piece.empty()) Out.append("{").append(piece).append("}");
    if (brace == Text.npos) break;
    Out.append("(*}*)");
    Text.remove_prefix(brace + 1);
  }
}

std::string PascalComment(std::string_view Text) {
  std::string out;
  AppendPascalComment(out, Text);
  return out;
}

namespace {

constexpr std::string_view Members = "                   "; // 19 spaces

// WriteSymbolType: the enumeration of every punctuation, then of every key word.
void WriteSymbolType(WriterContext& w) {
  const auto& id = GeneratedIdentifiers;
  WriteRaw(w, "type TString80 = String[80];");
  WriteRawPieces(w, {"     ", id.SymbolTypeName, "  = (", id.UnknownSymbol, ","});
  w.Document->PunctTable->ForEach([&](const TPunctEntry& e) {
    WriteRawPieces(w, {Members, "Symb", e.Name, ","});
  });
  CollectKeyWords(*w.Document, GenState().RuleList);
  w.Document->KeyWordTable->ForEach([&](const TKeyWordEntry& e) {
    WriteRawPieces(w, {Members, "Symb", CapitalizeFirst(e.Text), ","});
  });
  WriteRawPieces(w, {Members, id.EndSymbol, ");"});
  const std::size_t count = 2 + w.Document->PunctTable->Count() + w.Document->KeyWordTable->Count();
  w.SetsHoldSymbols = count <= 256;
}

// WriteSkeleton: the header, the symbol type, the symbol variable and the two stubs.
void WriteSkeleton(WriterContext& w) {
  const auto& id = GeneratedIdentifiers;
  const bool unit = GenState().OutputStyle == OutputUnit;
  if (unit) {
    WriteNameLine(w, "Unit ");
    WriteRaw(w, "");
    WriteRaw(w, "Interface");
    WriteRaw(w, "uses {TP } Crt;");
    WriteRaw(w, "     {OWN}");
    WriteRaw(w, "");
    WriteRaw(w, "procedure Interprete;");
    WriteCompleteInterface(w);
    WriteRaw(w, "");
    WriteRaw(w, "Implementation");
    WriteRaw(w, "");
  } else {
    WriteNameLine(w, "Program ");
  }
  WriteSymbolType(w);
  WriteRawPieces(w, {"var ", SymbolVariable(w), " : ", id.SymbolTypeName, ";"});
  if (w.Complete) {
    WriteCompleteScanner(w);
  } else {
    WriteRaw(w, "");
    WriteRawPieces(w, {"procedure ", id.ReadSymbol, ";"});
    WriteRaw(w, "begin");
    WriteRaw(w, "end;");
    WriteRaw(w, "");
    WriteRawPieces(w, {"procedure ", id.PrintError, "(", id.PError, " : string);"});
    WriteRaw(w, "begin");
    WriteRaw(w, "end;");
  }
  if (unit) {
    WriteRaw(w, "");
    WriteRaw(w, "procedure Interprete;");
  }
}

// WriteUnitEnd: a unit's empty initialisation part.
void WriteUnitEnd(WriterContext& w) {
  if (GenState().OutputStyle != OutputUnit) return;
  WriteCompleteUnitEntry(w);
  WriteRaw(w, "");
  WriteRaw(w, "Begin");
  WriteRaw(w, "End.");
}

} // namespace

// WriteParser: the skeleton, the start rule with every rule it uses nested in it, the unit end.
void WriteParser(TGrammarDocument& Document, TOutputSink& OutputFile, std::string_view ProgramName,
                 bool Complete) {
  WriterContext context;
  context.Complete = Complete;
  context.Document = &Document;
  context.OutputFile = &OutputFile;
  context.ProgramName = ProgramName;
  context.Chunked = true;
  RunWithDeepStack([&] {
    try {
      if (!Document.PunctTable) Document.PunctTable = std::make_shared<TPunctTable>(30, 10);
      WriteSkeleton(context);
      context.BlankLinePending = false;
      TRuleNode* start = GenState().RuleList;
      if (!start) {
        SetGenError("No rule defined");
        return;
      }
      WriteStartRule(context, start);
      if (!GenState().GenError) WriteUnitEnd(context);
    } catch (const TOutputFull&) {
    } catch (const TGenerationStopped&) {
    } catch (const std::bad_alloc&) {
      SetGenError(NotEnoughMemoryText);
    }
    // What was written before any failure reaches the output.
    try {
      FlushOutput(context);
    } catch (const std::bad_alloc&) {
      SetGenError(NotEnoughMemoryText);
    }
  });
  // The walk may have met other failures on its way out: this one is what matters.
  if (OutputFile.CutShort()) SetGenError(OutputTooLargeText);
}

} // namespace bramol
