#include "workbench/Make.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "generator/Pipeline.h"
#include "model/GenerationState.h"
#include "platform/dos/Dos.h"
#include "platform/editor/EditWindow.h"
#include "platform/text/TextCodec.h"
#include "platform/views/App.h"
#include "platform/views/Dialogs.h"
#include "workbench/DebugViews.h"
#include "workbench/GeneratingWindow.h"
#include "workbench/GrammarApp.h"

extern char** environ;

namespace bramol {

using namespace platform;

namespace {

std::vector<std::string> SplitAtBlanks(std::string_view Text) {
  std::vector<std::string> Words;
  std::size_t At = 0;
  while (At < Text.size()) {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t')) ++At;
    std::size_t End = At;
    while (End < Text.size() && Text[End] != ' ' && Text[End] != '\t') ++End;
    if (End > At) Words.emplace_back(Text.substr(At, End - At));
    At = End;
  }
  return Words;
}

bool IsExecutableFile(const std::string& Path) {
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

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
  std::string Cp437;
  return Utf8ToCp437(Text, Cp437) ? Cp437 : std::string(Text);
}

} // namespace

std::string FindProgram(const std::string& Name, const std::string& Path) {
  if (Name.empty()) return {};
  if (Name.find('/') != std::string::npos) return IsExecutableFile(Name) ? FExpand(Name) : "";
  std::size_t At = 0;
  while (At <= Path.size()) {
    std::size_t End = Path.find(':', At);
    if (End == std::string::npos) End = Path.size();
    const std::string Dir = Path.substr(At, End - At);
    const std::string Candidate = (Dir.empty() ? "." : Dir) + "/" + Name;
    if (IsExecutableFile(Candidate)) return FExpand(Candidate);
    At = End + 1;
  }
  return {};
}

TCompilerCommand CompilerCommand() {
  TCompilerCommand Command;
  const char* Program = std::getenv("BRAMOL_PC");
  const char* Flags = std::getenv("BRAMOL_PCFLAGS");
  Command.Program = FindProgram(Program && *Program ? Program : "fpc", GetEnv("PATH"));
  Command.Options = Flags ? SplitAtBlanks(Flags) : std::vector<std::string>{"-Mtp"};
  return Command;
}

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

// ---- Running a program ----

namespace {

// Ends the program and every process of its group: politely first, then for good.
void EndGroup(pid_t Pid, int& Status) {
  ::kill(-Pid, SIGTERM);
  for (int Tries = 0; Tries < 100; ++Tries) {
    const pid_t Done = ::waitpid(Pid, &Status, WNOHANG);
    if (Done == Pid || (Done < 0 && errno != EINTR)) {
      ::kill(-Pid, SIGKILL); // what it started, should any of it linger
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-Pid, SIGKILL);
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
}

int ExitStatus(int Status) {
  if (WIFEXITED(Status)) return WEXITSTATUS(Status);
  if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
  return -1;
}

// Cuts a stream into lines (without their CR LF or LF); a line too long is handed on in parts.
class TLineSplitter {
public:
  explicit TLineSplitter(const std::function<void(std::string_view)>& OnLine) : OnLine(OnLine) {}
  void Add(const char* Data, std::size_t Size) {
    for (std::size_t I = 0; I < Size; ++I) {
      if (Data[I] == '\n') {
        Emit();
      } else {
        Pending += Data[I];
        if (Pending.size() >= MaxLine) Emit();
      }
    }
  }
  void Finish() {
    if (!Pending.empty()) Emit();
  }

private:
  void Emit() {
    if (!Pending.empty() && Pending.back() == '\r') Pending.pop_back();
    if (OnLine) OnLine(Pending);
    Pending.clear();
  }
  static constexpr std::size_t MaxLine = 4096;
  const std::function<void(std::string_view)>& OnLine;
  std::string Pending;
};

} // namespace

TProcessResult RunProcess(const std::vector<std::string>& Argv,
                          const std::function<void(std::string_view)>& OnLine,
                          const std::function<bool()>& ShouldStop) {
  TProcessResult Result;
  if (Argv.empty()) {
    Result.Reason = "no program";
    return Result;
  }
  int Fds[2];
  if (::pipe2(Fds, O_CLOEXEC) != 0) {
    Result.Reason = std::strerror(errno);
    return Result;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attr;
  ::posix_spawn_file_actions_init(&Actions);
  ::posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&Actions, Fds[1], 1);
  ::posix_spawn_file_actions_adddup2(&Actions, Fds[1], 2);
  ::posix_spawnattr_init(&Attr);
  // A group of its own, so that Esc ends what it starts too; default signals, none blocked.
  ::posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(&Attr, 0);
  sigset_t None, Defaults;
  sigemptyset(&None);
  ::posix_spawnattr_setsigmask(&Attr, &None);
  sigemptyset(&Defaults);
  for (int Signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGXFSZ})
    sigaddset(&Defaults, Signal);
  ::posix_spawnattr_setsigdefault(&Attr, &Defaults);

  std::vector<char*> Args;
  for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  pid_t Pid = 0;
  const int Spawned = ::posix_spawn(&Pid, Argv[0].c_str(), &Actions, &Attr, Args.data(), environ);
  ::posix_spawn_file_actions_destroy(&Actions);
  ::posix_spawnattr_destroy(&Attr);
  ::close(Fds[1]);
  if (Spawned != 0) {
    ::close(Fds[0]);
    Result.Reason = std::strerror(Spawned);
    return Result;
  }
  Result.Started = true;

  TLineSplitter Lines(OnLine);
  bool Open = true;
  int Status = 0;
  bool Reaped = false;
  try {
    while (!Reaped) {
      if (Open) {
        pollfd P{Fds[0], POLLIN, 0};
        const int Ready = ::poll(&P, 1, 30);
        if (Ready > 0) {
          char Buf[4096];
          const ssize_t N = ::read(Fds[0], Buf, sizeof Buf);
          if (N > 0)
            Lines.Add(Buf, static_cast<std::size_t>(N));
          else if (N == 0 || (errno != EINTR && errno != EAGAIN))
            Open = false;
        }
      } else {
        const pid_t Done = ::waitpid(Pid, &Status, WNOHANG);
        if (Done == Pid || (Done < 0 && errno != EINTR)) {
          Reaped = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (ShouldStop && ShouldStop()) {
        EndGroup(Pid, Status);
        Result.Stopped = true;
        Reaped = true;
      }
    }
  } catch (...) {
    // Whatever ended the wait, the program does not outlive it.
    if (!Reaped) EndGroup(Pid, Status);
    ::close(Fds[0]);
    throw;
  }
  ::close(Fds[0]);
  Lines.Finish();
  Result.Status = ExitStatus(Status);
  return Result;
}

// ---- Make ----

namespace {

// What a successful compile of Source made: the program the linker wrote, else the unit.
std::string CompiledFile(const std::string& Source, const std::string& Linked) {
  if (!Linked.empty()) return Linked;
  std::string Dir, Name, Ext;
  FSplit(Source, Dir, Name, Ext);
  struct stat St {};
  for (std::string Unit : {Dir + Name + ".ppu", Dir + Name + ".PPU"})
    if (::stat(Unit.c_str(), &St) == 0) return Unit;
  return Dir + Name;
}

} // namespace

TMakeResult RunMake(const TCompilerCommand& Compiler, const std::string& Source,
                    const std::function<bool()>& ShouldStop) {
  TMakeResult Make;
  std::string Cwd, Reason;
  if (!GetCurDir(Cwd, Reason)) Cwd = ".";
  std::vector<std::string> Argv{Compiler.Program};
  Argv.insert(Argv.end(), Compiler.Options.begin(), Compiler.Options.end());
  // A file whose name begins with '-' is no option to the compiler.
  Argv.push_back(!Source.empty() && Source[0] == '-' ? "./" + Source : Source);

  int Errors = 0, Fatals = 0;
  std::string Linked;
  const TProcessResult Run = RunProcess(
      Argv,
      [&](std::string_view Line) {
        TMessageLine Message = CompilerMessage(Line, Cwd);
        if (Message.HasPosition()) {
          if (Message.Kind == TMessageKind::Error)
            (Line.find(") Fatal:") != std::string_view::npos ? Fatals : Errors) += 1;
        } else {
          if (StartsWith(Line, "Linking ")) Linked = std::string(Line.substr(8));
          if (IsCompilerChatter(Line)) return;
        }
        Make.Lines.push_back(std::move(Message));
      },
      ShouldStop);
  auto Outcome = [&](std::string Text) {
    TMessageLine Line;
    Line.Text = std::move(Text);
    Make.Lines.push_back(std::move(Line));
  };
  if (!Run.Started) {
    Outcome("Cannot run " + Compiler.Program + ": " + Run.Reason);
    Outcome("Make failed: 1 errors");
  } else if (Run.Stopped) {
    Make.Stopped = true;
    Outcome("Make stopped");
  } else if (Run.Status == 0) {
    Make.Done = true;
    Outcome("Make done: " + CompiledFile(Source, Linked));
  } else {
    // The errors the compiler placed; a failure that placed none counts as one.
    const int Count = Errors ? Errors : Fatals ? Fatals : 1;
    Outcome("Make failed: " + std::to_string(Count) + " errors");
  }
  return Make;
}

// ---- The command ----

namespace {

// Shown while the compiler runs: which file, and how to stop it.
class TCompilingWindow : public TWindow {
public:
  explicit TCompilingWindow(const std::string& Text)
      : TWindow(TRect(0, 0, std::max(40, static_cast<int>(Text.size()) + 6), 7), "Make",
                wnNoNumber) {
    Palette = wpGrayWindow;
    Options |= ofCentered;
    Flags &= static_cast<std::uint8_t>(~(wfMove | wfGrow | wfClose | wfZoom));
    SetState(sfModal, true);
    Insert(std::make_unique<TStaticText>(TRect(3, 2, Size.x - 3, 3), Text));
    Insert(std::make_unique<TStaticText>(TRect(3, 4, Size.x - 3, 5), "Esc stops the compiler"));
  }
  void HandleEvent(TEvent& Event) override { ClearEvent(Event); }
  // A resized terminal leaves the window at its size, centred again.
  void ChangeBounds(const TRect& Bounds) override {
    TWindow::ChangeBounds(Owner ? CentredIn(Size, Owner->Size) : Bounds);
  }
};

bool SameFile(const std::string& A, const std::string& B) {
  if (A == B) return true;
  std::error_code Error;
  return std::filesystem::equivalent(A, B, Error) && !Error;
}

// The modified windows that hold the file to compile are saved first, as F2 saves them, so
// that what is compiled is what they show. False when one could not be saved (the editor's box
// has said why).
bool SaveWindowsOf(const std::string& Source) {
  const std::string Path = FExpand(Source);
  std::vector<TEditWindow*> Holding;
  TProgram::DeskTop->ForEach([&](TView* View) {
    auto* Window = dynamic_cast<TEditWindow*>(View);
    if (Window && Window->Editor->Modified && !Window->Editor->FileName.empty() &&
        SameFile(Window->Editor->FileName, Path))
      Holding.push_back(Window);
  });
  for (TEditWindow* Window : Holding) {
    Message(Window->Editor, evCommand, cmSave, nullptr);
    if (Window->Editor->Modified) return false;
  }
  return true;
}

} // namespace

void TGrammarApp::MakeGrammar() {
  const TGrammarDocument* Grammar = GenState().CurrentGrammar;
  if (!Grammar) {
    NoGrammarBox();
    return;
  }
  const TCompilerCommand Compiler = CompilerCommand();
  if (Compiler.Program.empty()) {
    MessageBox("\x03"
               "Make needs the Free Pascal compiler (fpc)\r\x03"
               "on the PATH",
               mfError | mfOKButton);
    return;
  }
  const std::string Source = OutputFileName(Grammar->DocumentTitle());
  if (!SaveWindowsOf(Source)) return;
  std::string Shown = "Compiling " + Source + " ...";
  if (std::string Cp437; Utf8ToCp437(Shown, Cp437)) Shown = std::move(Cp437);
  TWindow* Window = InsertWindow(std::make_unique<TCompilingWindow>(Shown));
  Flush();

  // Only Esc is taken while the compiler runs (a resize is followed, a hang-up stops it too).
  int HungUp = -1;
  const TMakeResult Make = RunMake(Compiler, Source, [&] {
    TTermEvent Event;
    while (Backend().GetEvent(Event, 0)) {
      if (Event.What == TTermEvent::Kind::HangUp) {
        HungUp = Event.Signal;
        return true;
      }
      if (Event.What == TTermEvent::Kind::Resize) {
        ScreenResized(Backend().Cols(), Backend().Rows());
        Flush();
      }
      if (Event.What == TTermEvent::Kind::Key && Event.KeyCode == kbEsc) return true;
    }
    return false;
  });
  if (HungUp >= 0) {
    HangUp(HungUp);
    TProgram::HangUp(HungUp);
  }
  if (Window) Destroy(Window);
  ShowMessages(*this, Make.Lines,
               Make.Done || Make.Stopped ? TMessageFocus::Last : TMessageFocus::FirstError);
}

} // namespace bramol
