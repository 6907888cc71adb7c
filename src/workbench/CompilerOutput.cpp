// Free Pascal's output read as the lines of the Messages window.

#include "workbench/CompilerOutput.h"

#include "platform/dos/Dos.h"
#include "platform/text/TextCodec.h"

namespace bramol {

using namespace platform;

namespace {

bool Digits(std::string_view Text, std::uint32_t& Value) {
  if (Text.empty() || Text.size() > 9) return false;
  Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + static_cast<std::uint32_t>(C - '0');
  }
  return true;
}

bool StartsWith(std::string_view Text, std::string_view Head) {
  return Text.substr(0, Head.size()) == Head;
}

// The kind a compiler's message begins with ("Error: text"), and where its text begins; 0 for a
// line that begins with none.
std::size_t KindOf(std::string_view Text, TMessageKind& Kind) {
  static constexpr struct {
    std::string_view Word;
    TMessageKind Kind;
  } Kinds[] = {{"Error:", TMessageKind::Error},
               {"Fatal:", TMessageKind::Error},
               {"Warning:", TMessageKind::Warning},
               {"Note:", TMessageKind::Note},
               {"Hint:", TMessageKind::Hint}};
  for (const auto& K : Kinds)
    if (StartsWith(Text, K.Word)) {
      Kind = K.Kind;
      const std::size_t At = K.Word.size();
      return At < Text.size() && Text[At] == ' ' ? At + 1 : At;
    }
  return 0;
}

// What Free Pascal says about itself and its progress, and the totals it ends with, none of
// which names a place: its banner ("Free Pascal Compiler version ...", "Copyright (c) ...",
// "Target OS: ..."), "Compiling FILE", "Assembling ...", "Linking FILE", "N lines compiled, ...",
// "N warning(s) issued" (notes, hints), and after a failure that it has reported already,
// "Fatal: Compilation aborted" and "Error: ... returned an error exitcode".
bool IsCompilerChatter(std::string_view Line) {
  for (std::string_view Head : {"Free Pascal Compiler version ", "Copyright (c) ",
                                "Target OS: ", "Compiling ", "Assembling ", "Linking "})
    if (StartsWith(Line, Head)) return true;
  if (Line == "Fatal: Compilation aborted") return true;
  static constexpr std::string_view Exitcode = " returned an error exitcode";
  if (StartsWith(Line, "Error: ") && Line.size() >= Exitcode.size() &&
      Line.substr(Line.size() - Exitcode.size()) == Exitcode)
    return true;
  // N lines compiled, ... / N note(s) issued
  std::size_t Count = 0;
  while (Count < Line.size() && Line[Count] >= '0' && Line[Count] <= '9') ++Count;
  if (Count == 0) return false;
  const std::string_view Rest = Line.substr(Count);
  static constexpr std::string_view Issued = "(s) issued";
  return StartsWith(Rest, " lines compiled, ") ||
         (StartsWith(Rest, " ") && Rest.size() > Issued.size() &&
          Rest.substr(Rest.size() - Issued.size()) == Issued);
}

// The compiler writes UTF-8 (it quotes the source); the screen shows code page 437.
std::string ShownText(std::string_view Text) {
  return Cp437FromUtf8OrBytes(Text);
}

} // namespace

TMessageLine CompilerMessage(std::string_view Line, const std::string& Dir) {
  TMessageLine Message;
  Message.Text = ShownText(Line);
  // Kind: text, a message about no place in particular.
  auto Unplaced = [&] {
    if (const std::size_t At = KindOf(Line, Message.Kind))
      Message.Text = ShownText(Line.substr(At));
    return Message;
  };
  // FILE(LINE[,COLUMN]) Kind: text
  const std::size_t Open = Line.find('(');
  const std::size_t Close = Line.find(") ", Open == std::string_view::npos ? 0 : Open);
  if (Open == 0 || Open == std::string_view::npos || Close == std::string_view::npos)
    return Unplaced();
  const std::string_view Place = Line.substr(Open + 1, Close - Open - 1);
  const std::string_view Rest = Line.substr(Close + 2);
  const std::size_t Comma = Place.find(',');
  std::uint32_t Row = 0, Column = 1;
  if (!Digits(Place.substr(0, Comma), Row) || Row == 0) return Unplaced();
  if (Comma != std::string_view::npos && !Digits(Place.substr(Comma + 1), Column))
    return Unplaced();
  TMessageKind Kind = TMessageKind::Plain;
  const std::size_t At = KindOf(Rest, Kind);
  if (At == 0) return Unplaced();
  const std::string File(Line.substr(0, Open));
  Message.File = File.front() == '/' ? File : FExpand(Dir + "/" + File);
  Message.Line = Row;
  Message.Column = Column == 0 ? 1 : Column;
  Message.Kind = Kind;
  Message.Text = ShownText(Rest.substr(At));
  return Message;
}

TCompilerOutput::TCompilerOutput(std::string dir) : Dir(std::move(dir)) {}

void TCompilerOutput::Add(std::string_view Line) {
  TMessageLine Message = CompilerMessage(Line, Dir);
  if (Message.HasPosition()) {
    if (Message.Kind == TMessageKind::Error)
      (Line.find(") Fatal:") != std::string_view::npos ? Fatals : Placed) += 1;
  } else {
    if (StartsWith(Line, "Linking ")) LinkedFile = std::string(Line.substr(8));
    if (IsCompilerChatter(Line)) return;
  }
  Lines.push_back(std::move(Message));
}

} // namespace bramol
