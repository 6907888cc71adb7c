/*
 * Reads and writes a regular file at a position the stream keeps itself, and turns system errors
 * into a status that sticks. The constructor opens the file or records why it could not; after
 * that each operation checks the status first, so a failure makes the later ones do nothing,
 * except that Read still fills its buffer with zeros.
 */
#include "platform/help/Streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void TStream::Error(int code, int info) {
  if (Status != stOk) return;
  Status = code;
  ErrorInfo = info;
}

TDosStream::TDosStream(const std::string& fileName, std::uint16_t mode) : fileName_(fileName) {
  int flags = 0;
  switch (mode) {
  case stCreate:
    flags = O_RDWR | O_CREAT | O_TRUNC;
    break;
  case stOpenRead:
    flags = O_RDONLY;
    break;
  case stOpenWrite:
    flags = O_WRONLY;
    break;
  case stOpen:
    flags = O_RDWR;
    break;
  default:
    Error(stInitError, EINVAL);
    return;
  }
  if (fileName.empty()) {
    Error(stInitError, ENOENT);
    return;
  }
  do {
    // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0666 matters only
    // when a file is created, and the umask reduces it.
    fd_ = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    Error(stInitError, errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Taken before close, which may change errno.
    int e = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
    ::close(fd_);
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
    Error(stInitError, e);
  }
}

TDosStream::~TDosStream() {
  if (fd_ >= 0) ::close(fd_);
}

void TDosStream::Read(void* buf, std::size_t count) {
  auto* out = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  if (Status == stOk && fd_ >= 0) {
    while (done < count) {
      // pread may deliver less than asked, so it is repeated. Reading 8 bytes at position 36 of a
      // 40-byte file yields 4, then 0: the status is stReadError, the last 4 bytes are zero and
      // the position is 40.
      ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(pos_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        Error(stReadError, errno);
        break;
      }
      if (n == 0) {
        Error(stReadError, 0); // the end of the file came first
        break;
      }
      done += static_cast<std::size_t>(n);
      pos_ += n;
    }
  } else if (Status == stOk) {
    // Reached when Reset has cleared the status of a stream that never opened.
    Error(stReadError, EBADF);
  }
  if (done < count) std::memset(out + done, 0, count - done);
}

void TDosStream::Write(const void* buf, std::size_t count) {
  if (Status != stOk) return;
  if (fd_ < 0) {
    Error(stWriteError, EBADF);
    return;
  }
  const auto* in = static_cast<const unsigned char*>(buf);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, in + done, count - done, static_cast<off_t>(pos_));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, since repeating it might never end. Bytes written
    // before the failure stay counted in the position.
    if (n <= 0) {
      Error(stWriteError, n < 0 ? errno : EIO);
      return;
    }
    done += static_cast<std::size_t>(n);
    pos_ += n;
  }
}

void TDosStream::Seek(std::int64_t pos) {
  if (Status != stOk) return;
  if (pos < 0) {
    Error(stError, EINVAL);
    return;
  }
  // A position past the end is accepted: a Read there fails, and a Write leaves a gap that reads
  // as zeros.
  pos_ = pos;
}

std::int64_t TDosStream::GetPos() {
  return Status == stOk ? pos_ : -1;
}

std::int64_t TDosStream::GetSize() {
  if (Status != stOk || fd_ < 0) return -1;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    Error(stError, errno);
    return -1;
  }
  return static_cast<std::int64_t>(st.st_size);
}

} // namespace platform
