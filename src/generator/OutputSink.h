#pragma once
// Where the generated text goes: a string in memory, or a file written safely.

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bramol {

class TOutputSink {
public:
  // The indentation grows with the nesting, so a deep grammar could give a file too large for
  // any compiler: the writer stops with an error at this size.
  static constexpr std::uint64_t DefaultSizeLimit = std::uint64_t{1} << 30;

  virtual ~TOutputSink() = default;
  // Code page 437 text with LF line ends.
  virtual void Write(std::string_view Text) = 0;
  // Bytes already in the output's own encoding (a name taken from a file name), kept as they are.
  virtual void WriteEncoded(std::string_view Bytes) { Write(Bytes); }
  virtual bool Failed() const = 0;
  // The first failure, naming the file and the system's reason; empty while none happened.
  virtual std::string Error() const = 0;

  std::uint64_t SizeLimit() const { return Limit; }
  void SetSizeLimit(std::uint64_t Bytes) { Limit = Bytes; }
  // Set by the writer when it stopped at the size limit: the text is cut short.
  bool CutShort() const { return Cut; }
  void MarkCutShort() { Cut = true; }

private:
  std::uint64_t Limit = DefaultSizeLimit;
  bool Cut = false;
};

class TStringSink : public TOutputSink {
public:
  void Write(std::string_view Text) override { Out.append(Text); }
  bool Failed() const override { return false; }
  std::string Error() const override { return {}; }
  const std::string& Text() const { return Out; }

private:
  std::string Out;
};

// A file that replaces its previous version only when it has been written and closed whole.
// While it is written, its temporary file is the one RemoveUnfinishedOutput removes. In a folder
// that refuses new files, a file that may be written is written in place, its old content put
// back when anything fails; the signals that end a command (EndingSignals) are held back
// meanwhile, so that one of them finds the file whole, old or new. Open and Close (or Abandon)
// are called on the same thread.
class TFileSink : public TOutputSink {
public:
  // Utf8: the code page 437 text is written as UTF-8; otherwise its bytes go as they are.
  explicit TFileSink(bool Utf8);
  ~TFileSink() override;
  bool Open(const std::string& Path);
  void Write(std::string_view Text) override;
  void WriteEncoded(std::string_view Bytes) override;
  // Puts the file in place; false (and the previous file untouched) when anything failed.
  bool Close();
  // Removes what was written; the previous file stays as it was.
  void Abandon();
  bool Failed() const override;
  std::string Error() const override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// Removes the temporary file of the output being written, if there is one. Only calls that are
// safe in a signal handler: a command ended by a signal calls it before it dies.
void RemoveUnfinishedOutput();

// The signals sent to end a command whose default action ends it and that can be caught:
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU and the like,
// the real-time ones too. They are held back while the temporary file is made and registered.
// The faults (FaultSignals) are not among them: held back while the file is written, a fault
// the command meets itself would end it at once, past any handler; nor is SIGXFSZ, which a
// command that writes files ignores.
sigset_t EndingSignals();
// The faults: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS.
sigset_t FaultSignals();

} // namespace bramol
