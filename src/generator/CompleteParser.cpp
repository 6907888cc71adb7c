// The complete form of the generated parser (see CompleteParser.h). Its scanner follows the
// convention of ScannerClasses.h:
// - spaces, tabs and line ends separate tokens;
// - a terminal's own name in angle brackets (<IDENT>, <BEGIN>, a punctuation's symbol name such
//   as <Semi>) is that terminal;
// - a word (a letter or '_', then letters, digits and '_') that equals one of the grammar's other
//   key words in capitals (letters compared without case) is that key word; a word equal to a
//   punctuation text is that punctuation; any other word is the identifier class, and an error
//   when the grammar has none;
// - digits are the number class, a quoted string ('...' or "...", on one line) the string class,
//   where the grammar has them;
// - else the grammar's punctuation, longest first (of equal texts the first definition);
// - anything else is an error at its place.
// Places are lines and columns from 1, columns counted in bytes.

#include "generator/CompleteParser.h"

#include "generator/ScannerClasses.h"
#include "model/GenerationState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace bramol {

namespace {

bool IsUnit() {
  return GenState().OutputStyle == OutputUnit;
}

bool WordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool WordChar(char c) {
  return WordStart(c) || (c >= '0' && c <= '9');
}
// Whether Text is one word of a sample: only such a text can equal a word read.
bool IsWord(std::string_view Text) {
  return !Text.empty() && WordStart(Text[0]) && std::all_of(Text.begin(), Text.end(), WordChar);
}
std::string Upper(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A Pascal string expression of the bytes of Text: printable ones quoted, others as #N.
std::string Literal(std::string_view Text) {
  std::string out;
  bool open = false;
  for (const char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      if (!open) out += '\'';
      open = true;
      out += c;
      if (c == '\'') out += '\'';
    } else {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(u);
    }
  }
  if (open) out += '\'';
  return out.empty() ? "''" : out;
}

struct TVocabulary {
  // (text, member) of the punctuation, in the order of the definitions.
  std::vector<std::pair<std::string, std::string>> Punctuation;
  // (text, member) of the key words, in table order.
  std::vector<std::pair<std::string, std::string>> KeyWords;
  TScannerClasses Classes;
  std::string Member(std::string_view Class) const {
    for (const auto& [text, member] : KeyWords)
      if (text == Class) return member;
    return {};
  }
};

TVocabulary VocabularyOf(const WriterContext& w) {
  TVocabulary v;
  std::vector<std::string> words;
  if (w.Document->PunctTable)
    w.Document->PunctTable->ForEach([&](const TPunctEntry& e) {
      v.Punctuation.emplace_back(e.Punct.str(), "Symb" + e.Name.str());
    });
  if (w.Document->KeyWordTable)
    w.Document->KeyWordTable->ForEach([&](const TKeyWordEntry& e) {
      v.KeyWords.emplace_back(e.Text.str(), "Symb" + CapitalizeFirst(e.Text).str());
      words.push_back(e.Text.str());
    });
  v.Classes = ChooseScannerClasses(words);
  return v;
}

void Lines(WriterContext& w, std::initializer_list<std::string_view> Texts) {
  for (const std::string_view text : Texts) WriteRaw(w, text);
}

// The state, the input and the error report, before ReadSymbol.
void WriteScannerState(WriterContext& w) {
  Lines(w,
        {"",
         "var InputName : string;",
         "    InputText : AnsiString;",
         "    InputLength, InputPos, InputLine, InputLineStart : Longint;",
         "    SymbolLine, SymbolColumn : Longint;",
         "    ParseFailed : Boolean;",
         "",
         "function LoadInput(FileName : string) : Boolean;",
         "var F : Text;",
         "    C : Char;",
         "begin",
         "  if FileName = '' then InputName := 'stdin' else InputName := FileName;",
         "  InputLength := 0;",
         "  SetLength(InputText, 4096);",
         "  InputPos := 1;",
         "  InputLine := 1;",
         "  InputLineStart := 1;",
         "  SymbolLine := 1;",
         "  SymbolColumn := 1;",
         "  ParseFailed := False;",
         "  Assign(F, FileName);",
         "  {$I-}",
         "  Reset(F);",
         "  {$I+}",
         "  if IOResult <> 0 then",
         "  begin",
         "    LoadInput := False;",
         "    Exit;",
         "  end;",
         "  while not Eof(F) do",
         "  begin",
         "    Read(F, C);",
         "    Inc(InputLength);",
         "    if InputLength > Length(InputText) then SetLength(InputText, 2 * Length(InputText));",
         "    InputText[InputLength] := C;",
         "  end;",
         "  Close(F);",
         "  LoadInput := True;",
         "end;",
         "",
         "procedure ReportError(Text : AnsiString);",
         "begin",
         "  if ParseFailed then Exit;",
         "  ParseFailed := True;",
         "  Writeln(StdErr, InputName, ':', SymbolLine, ':', SymbolColumn, ': error: ', Text);"});
  // A program stops at the first error; a unit's parse runs down without reading any further.
  if (!IsUnit()) WriteRaw(w, "  Halt(1);");
  Lines(w, {"end;",
            "",
            "function InputChar(At : Longint) : Char;",
            "begin",
            "  if At <= InputLength then InputChar := InputText[At] else InputChar := #0;",
            "end;",
            "",
            "function InputHas(At : Longint; Text : AnsiString) : Boolean;",
            "var I : Longint;",
            "begin",
            "  InputHas := False;",
            "  if At + Length(Text) - 1 > InputLength then Exit;",
            "  for I := 1 to Length(Text) do",
            "    if InputText[At + I - 1] <> Text[I] then Exit;",
            "  InputHas := True;",
            "end;",
            "",
            "function UpperText(Text : AnsiString) : AnsiString;",
            "var I : Longint;",
            "begin",
            "  for I := 1 to Length(Text) do",
            "    if Text[I] in ['a'..'z'] then Text[I] := Chr(Ord(Text[I]) - 32);",
            "  UpperText := Text;",
            "end;",
            ""});
}

void WriteReadSymbol(WriterContext& w, const TVocabulary& v) {
  const std::string var(SymbolVariable(w));
  const std::string unknown = "    if " + var + " = UnknownSymbol";
  const auto pick = [&](const std::string& Test, const std::string& Member) {
    WriteRaw(w, "    if (" + var + " = UnknownSymbol) and (" + Test + ") then " + var +
                    " := " + Member + ";");
  };
  WriteRaw(w, std::string("procedure ") + GeneratedIdentifiers.ReadSymbol + ";");
  Lines(w, {"const HexDigits = '0123456789ABCDEF';", "var Start, Stop : Longint;", "    C : Char;",
            "    Word : AnsiString;", "begin"});
  Lines(w,
        {"  " + var + " := EndSymbol;", "  if ParseFailed then Exit;",
         "  while (InputPos <= InputLength) and (InputText[InputPos] in [' ', #9, #10, #11, #12, "
         "#13]) do",
         "  begin", "    if InputText[InputPos] = #10 then", "    begin", "      Inc(InputLine);",
         "      InputLineStart := InputPos + 1;", "    end;", "    Inc(InputPos);", "  end;",
         "  SymbolLine := InputLine;", "  SymbolColumn := InputPos - InputLineStart + 1;",
         "  if InputPos > InputLength then Exit;", "  Start := InputPos;",
         "  C := InputText[Start];"});
  // <NAME>: a terminal by its own name, a key word first, then a punctuation's symbol name.
  Lines(w, {"  if C = '<' then", "  begin", "    Stop := Start + 1;",
            "    while InputChar(Stop) in ['A'..'Z', 'a'..'z', '_', '0'..'9'] do Inc(Stop);",
            "    Word := Copy(InputText, Start + 1, Stop - Start - 1);",
            "    " + var + " := UnknownSymbol;",
            "    if (Stop = Start + 1) or (InputChar(Stop) <> '>') then Word := '';"});
  for (const auto& [text, member] : v.KeyWords)
    if (IsWord(text)) pick("Word = " + Literal(text), member);
  for (const auto& [text, member] : v.Punctuation)
    if (IsWord(member.substr(4))) pick("Word = " + Literal(member.substr(4)), member);
  Lines(w, {unknown + " then", "      " + var + " := EndSymbol", "    else", "    begin",
            "      InputPos := Stop + 1;", "      Exit;", "    end;", "  end;"});
  // A word: a key word, a punctuation written as a word, or an identifier.
  Lines(w, {"  if C in ['A'..'Z', 'a'..'z', '_'] then", "  begin", "    Stop := Start + 1;",
            "    while InputChar(Stop) in ['A'..'Z', 'a'..'z', '_', '0'..'9'] do Inc(Stop);",
            "    Word := Copy(InputText, Start, Stop - Start);", "    InputPos := Stop;",
            "    " + var + " := UnknownSymbol;"});
  bool upper = false;
  for (const auto& [text, member] : v.KeyWords)
    if (IsWord(text) && !v.Classes.IsClass(text)) {
      if (!upper) WriteRaw(w, "    Word := UpperText(Word);");
      upper = true;
      pick("Word = " + Literal(Upper(text)), member);
    }
  if (upper) WriteRaw(w, "    Word := Copy(InputText, Start, Stop - Start);");
  for (const auto& [text, member] : v.Punctuation)
    if (IsWord(text)) pick("Word = " + Literal(text), member);
  if (!v.Classes.Ident.empty()) {
    Lines(w, {unknown + " then " + var + " := " + v.Member(v.Classes.Ident) + ";"});
  } else {
    Lines(w,
          {unknown + " then", "    begin",
           "      ReportError('unknown word ' + Word + ' (the grammar has no identifier class)');",
           "      " + var + " := EndSymbol;", "    end;"});
  }
  Lines(w, {"    Exit;", "  end;"});
  if (!v.Classes.Number.empty())
    Lines(w, {"  if C in ['0'..'9'] then", "  begin", "    Stop := Start + 1;",
              "    while InputChar(Stop) in ['0'..'9'] do Inc(Stop);", "    InputPos := Stop;",
              "    " + var + " := " + v.Member(v.Classes.Number) + ";", "    Exit;", "  end;"});
  if (!v.Classes.String.empty())
    Lines(w, {"  if (C = '''') or (C = '\"') then", "  begin", "    Stop := Start + 1;",
              "    while (Stop <= InputLength) and (InputText[Stop] <> C) and (InputText[Stop] <> "
              "#10) do",
              "      Inc(Stop);", "    if InputChar(Stop) <> C then", "    begin",
              "      ReportError('unterminated string');", "      Exit;", "    end;",
              "    InputPos := Stop + 1;", "    " + var + " := " + v.Member(v.Classes.String) + ";",
              "    Exit;", "  end;"});
  // The punctuation, longest first; of equal texts the first definition.
  std::vector<std::pair<std::string, std::string>> punct;
  for (const auto& p : v.Punctuation)
    if (!p.first.empty()) punct.push_back(p);
  std::stable_sort(punct.begin(), punct.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [text, member] : punct)
    WriteRaw(w, "  if InputHas(Start, " + Literal(text) + ") then begin " + var + " := " + member +
                    "; InputPos := Start + " + std::to_string(text.size()) + "; Exit end;");
  Lines(w, {"  if (C >= ' ') and (C < #127) then",
            "    ReportError('unexpected character ''' + C + '''')", "  else",
            "    ReportError('unexpected character byte ' + HexDigits[Ord(C) div 16 + 1] + "
            "HexDigits[Ord(C) mod 16 + 1] + 'h');",
            "end;"});
}

} // namespace

std::string_view SymbolVariable(const WriterContext& Writer) {
  return Writer.Complete ? std::string_view(GeneratedIdentifiers.SymbolType)
                         : std::string_view("TypeSymbole");
}

std::string_view CaseElseCall(const WriterContext& Writer) {
  return Writer.Complete ? std::string_view(GeneratedIdentifiers.PrintError)
                         : std::string_view("Writeln");
}

void WriteCompleteInterface(WriterContext& Writer) {
  if (!Writer.Complete) return;
  WriteRaw(Writer, "function ParseFile(FileName : string) : Boolean;");
}

void WriteCompleteScanner(WriterContext& Writer) {
  if (!Writer.Complete) return;
  const TVocabulary v = VocabularyOf(Writer);
  WriteScannerState(Writer);
  WriteReadSymbol(Writer, v);
  const auto& id = GeneratedIdentifiers;
  WriteRaw(Writer, "");
  WriteRaw(Writer, std::string("procedure ") + id.PrintError + "(" + id.PError + " : string);");
  WriteRaw(Writer, "begin");
  WriteRaw(Writer, std::string("  ReportError(") + id.PError + ");");
  WriteRaw(Writer, "end;");
  if (!IsUnit())
    Lines(Writer, {"", "procedure StartInput;", "begin", "  if not LoadInput(ParamStr(1)) then",
                   "  begin", "    Writeln(StdErr, InputName, ': error: cannot read the file');",
                   "    Halt(2);", "  end;", "end;"});
}

void WriteCompleteMainStart(const RuleContext& Rule) {
  if (!Rule.Writer.Complete || IsUnit()) return;
  WriteLine(Rule, "StartInput;");
}

void WriteCompleteInputEnd(const RuleContext& Rule) {
  if (!Rule.Writer.Complete) return;
  TLine(Rule)
      .Add({"if ", SymbolVariable(Rule.Writer), " <> ", GeneratedIdentifiers.EndSymbol, " then ",
            GeneratedIdentifiers.PrintError, "('end of input expected');"})
      .End();
}

void WriteCompleteUnitEntry(WriterContext& Writer) {
  if (!Writer.Complete || !IsUnit()) return;
  Lines(Writer, {"", "function ParseFile(FileName : string) : Boolean;", "begin",
                 "  if not LoadInput(FileName) then", "  begin",
                 "    Writeln(StdErr, InputName, ': error: cannot read the file');",
                 "    ParseFile := False;", "    Exit;", "  end;", "  Interprete;",
                 "  ParseFile := not ParseFailed;", "end;"});
}

} // namespace bramol
