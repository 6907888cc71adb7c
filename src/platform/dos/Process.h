#pragma once
// Running another program as a child, without a shell: its output and error output captured as
// one stream of lines, polled while the caller goes on with its own work, stopped on request.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

// Hands on a stream cut into lines (without their LF or CR LF); a line too long is handed on in
// parts of MaxLine characters.
class TLineSplitter {
public:
  using TLineHandler = std::function<void(std::string_view)>;
  static constexpr std::size_t MaxLine = 4096;
  void Add(const char* Data, std::size_t Size, const TLineHandler& OnLine);
  // The last line, when the stream ended without its LF.
  void Finish(const TLineHandler& OnLine);

private:
  void Emit(const TLineHandler& OnLine);
  std::string Pending;
};

class TProcess {
public:
  using TLineHandler = TLineSplitter::TLineHandler;
  TProcess() = default;
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  // A child that still runs is stopped; what it started too.
  ~TProcess();

  // Starts Argv (Argv[0] a path) in the current directory with no input and no other file of
  // this program's, in a process group of its own and with every signal at its default; each line
  // of its output and error output goes to OnLine (which may be empty) as it comes, from Poll and
  // Stop. False, with Reason, when it could not be started.
  bool Start(const std::vector<std::string>& Argv, TLineHandler OnLine);
  // Takes the output that comes within TimeoutMs (0: only what is there); once the output has
  // ended, reaps the child when it has ended (waiting at most as long). True while it runs.
  bool Poll(int TimeoutMs);
  // Ends the child and every process of its group: politely first, for good a second later. The
  // part of a line read so far is handed on.
  void Stop();

  bool Running() const { return Pid > 0; }
  // Whether Stop ended it.
  bool Stopped() const { return WasStopped; }
  // Its exit status, or 128 + the signal that ended it; -1 while it runs or when none started.
  int Status() const { return ExitStatus; }
  // Why it could not be started.
  const std::string& Reason() const { return Why; }

private:
  friend void StopRunningProcesses();
  void Reaped(int WaitStatus);
  void CloseOutput();
  pid_t Pid = 0;
  int Output = -1;
  TLineHandler OnLine;
  TLineSplitter Lines;
  bool WasStopped = false;
  int ExitStatus = -1;
  std::string Why;
};

// Stops every child started by a TProcess that still runs: for a program about to end (a
// hang-up) from inside a wait that does not come back.
void StopRunningProcesses();

// A program run to its end.
struct TProcessResult {
  bool Started = false;
  bool Stopped = false; // ended on request
  int Status = -1;      // exit status, or 128 + the signal that ended it
  std::string Reason;   // why it could not be started
};

// Runs Argv as TProcess does, its output handed to OnLine a line at a time as it comes, until it
// ends. ShouldStop is asked every few hundredths of a second; when it says so, the program and
// all it started are ended.
TProcessResult RunProcess(const std::vector<std::string>& Argv,
                          const std::function<void(std::string_view)>& OnLine,
                          const std::function<bool()>& ShouldStop);

} // namespace platform
