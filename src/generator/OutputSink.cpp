#include "generator/OutputSink.h"

#include "platform/text/TextCodec.h"
#include "platform/text/TextFile.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace bramol {

namespace {

// The temporary file being written, as a signal handler may read it: the path is complete
// whenever Registered is set.
char UnfinishedPath[4096];
volatile std::sig_atomic_t Registered = 0;

void RegisterUnfinished(const std::string& Path) {
  Registered = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (Path.empty() || Path.size() >= sizeof UnfinishedPath) return;
  std::memcpy(UnfinishedPath, Path.c_str(), Path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  Registered = 1;
}

// Whether every byte is below 128, eight at a time.
bool IsAscii(std::string_view Text) {
  const char* p = Text.data();
  std::size_t n = Text.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080u) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

void UnregisterUnfinished() {
  Registered = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Holds back the signals of the set (by default those that end a command), for the lifetime
// of the scope.
class TEndingSignalsHeld {
public:
  explicit TEndingSignalsHeld(const sigset_t& Signals = EndingSignals()) {
    pthread_sigmask(SIG_BLOCK, &Signals, &Saved);
  }
  ~TEndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }
  TEndingSignalsHeld(const TEndingSignalsHeld&) = delete;
  TEndingSignalsHeld& operator=(const TEndingSignalsHeld&) = delete;

private:
  sigset_t Saved;
};

} // namespace

sigset_t FaultSignals() {
  sigset_t faults;
  sigemptyset(&faults);
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    sigaddset(&faults, signal);
  return faults;
}

sigset_t EndingSignals() {
  static constexpr int Sent[] = {
      SIGHUP,    SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2,
      SIGPIPE,   SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGIO
      SIGIO,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
#ifdef SIGLOST
      SIGLOST,
#endif
  };
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : Sent) sigaddset(&ending, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&ending, signal);
  return ending;
}

void RemoveUnfinishedOutput() {
  if (!Registered) return;
  Registered = 0;
  ::unlink(UnfinishedPath);
}

// The text goes to the file in chunks: each chunk is checked for characters beyond ASCII and
// encoded at once, and reaches the file in one write.
struct TFileSink::TImpl {
  static constexpr std::size_t ChunkSize = std::size_t{64} << 10;

  platform::TSafeFileWriter File;
  bool Utf8 = true;
  bool Opened = false;
  std::string Pending;
  // While the file is written in place, the signals that end a command wait until it is whole
  // again, old or new: no temporary file could be removed instead.
  std::unique_ptr<TEndingSignalsHeld> HeldInPlace;

  void WriteChunk(std::string_view Text) {
    if (!Utf8 || IsAscii(Text))
      File.Write(Text);
    else
      File.Write(platform::EncodeChars(Text, platform::TEncoding::Utf8));
  }
  void Flush() {
    if (Pending.empty()) return;
    WriteChunk(Pending);
    Pending.clear();
  }
};

TFileSink::TFileSink(bool Utf8) : Impl(std::make_unique<TImpl>()) {
  Impl->Utf8 = Utf8;
  // A generated file can always be made again: it need not wait for the disk.
  Impl->File.SyncOnCommit(false);
  // A folder that refuses new files does not keep a file that may be written from being
  // generated: as the editor saves, the file is then written in place.
  Impl->File.AllowInPlace(true);
}

TFileSink::~TFileSink() {
  if (Impl->Opened) Abandon();
}

// The signals that end a command are held back while the temporary file is made, so that none
// comes between its making and its registration: the faults too, which only another process
// sends in so short a time (one the command meets itself ends it as it would anyway). For a
// file written in place, the signals that end a command stay held until it is closed or
// abandoned.
bool TFileSink::Open(const std::string& Path) {
  if (Impl->Opened) Abandon();
  auto ending = std::make_unique<TEndingSignalsHeld>();
  {
    const TEndingSignalsHeld faults(FaultSignals());
    Impl->Opened = Impl->File.Open(Path);
    if (Impl->Opened && !Impl->File.WritingInPlace()) RegisterUnfinished(Impl->File.TempPath());
  }
  if (Impl->Opened && Impl->File.WritingInPlace()) Impl->HeldInPlace = std::move(ending);
  Impl->Pending.reserve(TImpl::ChunkSize + 256);
  return Impl->Opened;
}

void TFileSink::Write(std::string_view Text) {
  if (!Impl->Opened) return;
  if (Impl->Pending.empty() && Text.size() >= TImpl::ChunkSize) {
    Impl->WriteChunk(Text);
    return;
  }
  Impl->Pending.append(Text);
  if (Impl->Pending.size() >= TImpl::ChunkSize) Impl->Flush();
}

void TFileSink::WriteEncoded(std::string_view Bytes) {
  if (!Impl->Opened) return;
  Impl->Flush();
  Impl->File.Write(Bytes);
}

bool TFileSink::Close() {
  if (!Impl->Opened) return false;
  Impl->Flush();
  Impl->Opened = false;
  const bool committed = Impl->File.Commit();
  UnregisterUnfinished();
  Impl->HeldInPlace.reset();
  return committed;
}

// The file goes before its registration does: a signal in between finds nothing to remove.
void TFileSink::Abandon() {
  Impl->Opened = false;
  Impl->Pending.clear();
  Impl->File.Abandon();
  UnregisterUnfinished();
  Impl->HeldInPlace.reset();
}

bool TFileSink::Failed() const {
  return Impl->File.Failed();
}

std::string TFileSink::Error() const {
  return Impl->File.Error();
}

} // namespace bramol
