#include "platform/text/TextFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t Chunk = 64 * 1024;
constexpr const char* NotRegular = "Not a regular file";
constexpr int MaxLinks = 40;

std::string SystemReason(int error) {
  return std::strerror(error);
}

// Opens a file for reading, retrying on EINTR.
int OpenRead(const std::string& path) {
  int fd;
  do {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; reads block again below.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links at path until it names something else (or nothing yet). Returns false
// with errno set on a failure other than "does not exist".
bool FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int i = 0; i < MaxLinks; ++i) {
    struct stat st;
    if (::lstat(resolved.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(resolved.c_str(), link.data(), link.size());
      if (n < 0) return false;
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    resolved = !link.empty() && link[0] == '/' ? link : DirOf(resolved) + link;
  }
  errno = ELOOP;
  return false;
}

// Six letters and digits, different for every call.
std::string UniqueSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(::getpid()) << 32) ^
      (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  // A 64-bit mix so that neighbouring inputs give unrelated names.
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDULL;
  x ^= x >> 33;
  std::string s(6, 'a');
  for (char& c : s) {
    c = Letters[x % 62];
    x /= 62;
  }
  return s;
}

void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  bytes.clear();
  const int fd = OpenRead(path);
  if (fd < 0) {
    const int e = errno;
    return {e == ENOENT ? TReadStatus::NotFound : TReadStatus::Error, SystemReason(e)};
  }
  auto fail = [&](TReadStatus status, std::string reason) {
    ::close(fd);
    bytes.clear();
    bytes.shrink_to_fit();
    return TReadResult{status, std::move(reason)};
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(TReadStatus::Error, SystemReason(errno));
  if (S_ISDIR(st.st_mode)) return fail(TReadStatus::Error, SystemReason(EISDIR));
  // A FIFO or a device may never end, or never send anything: only regular files are read.
  if (!S_ISREG(st.st_mode)) return fail(TReadStatus::Error, NotRegular);
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    return fail(TReadStatus::TooLarge, "file too large");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return fail(TReadStatus::Error, SystemReason(errno));

  // Room for the whole file plus one byte, so that growth beyond maxBytes is seen.
  const std::size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  if (capacity > limit) capacity = limit;
  bytes.resize(capacity);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > maxBytes) return fail(TReadStatus::TooLarge, "file too large");
      std::size_t grown = bytes.size() < Chunk ? Chunk : bytes.size() * 2;
      if (grown > limit) grown = limit;
      bytes.resize(grown);
    }
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(TReadStatus::Error, SystemReason(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) return fail(TReadStatus::TooLarge, "file too large");
  ::close(fd);
  bytes.resize(used);
  return {};
}

TSafeFileWriter::~TSafeFileWriter() {
  CloseAndRemove();
}

void TSafeFileWriter::Fail(const char* what, int error) {
  Fail(what, SystemReason(error));
}

void TSafeFileWriter::Fail(const char* what, const std::string& why) {
  if (!Err.empty()) return;
  Why = InPlace ? "The directory refuses new files, and writing in place failed: " + why : why;
  Err = std::string("Cannot ") + what + " " + Target + ": " + Why;
}

void TSafeFileWriter::FailBackup(const std::string& backupPath, int error) {
  Why = "Cannot make the backup " + backupPath + ": " + SystemReason(error);
  Err = "Cannot make backup " + backupPath + " of " + Target + ": " + SystemReason(error);
}

void TSafeFileWriter::CloseAndRemove() {
  if (InPlace && Fd >= 0 && Touched) RestoreInPlace();
  InPlace = Touched = false;
  Copy.clear();
  Old.clear();
  Old.shrink_to_fit();
  if (Fd >= 0) {
    ::close(Fd);
    Fd = -1;
  }
  if (!TempName.empty()) {
    if (DirFd >= 0) ::unlinkat(DirFd, TempName.c_str(), 0);
    TempName.clear();
    Temp.clear();
  }
  if (DirFd >= 0) {
    ::close(DirFd);
    DirFd = -1;
  }
  Buffer.clear();
}

bool TSafeFileWriter::Open(const std::string& path) {
  CloseAndRemove();
  Target = path;
  Resolved.clear();
  Err.clear();
  Why.clear();
  TargetExisted = false;
  if (path.empty()) {
    Fail("create", ENOENT);
    return false;
  }
  if (!FollowLinks(path, Resolved)) {
    Fail("create", errno);
    return false;
  }
  Dir = DirOf(Resolved);
  Name = NameOf(Resolved);
  struct stat st;
  if (::stat(Resolved.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      Fail("create", EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      Fail("create", NotRegular);
      return false;
    }
    TargetExisted = true;
    Mode = st.st_mode & 07777;
    Owner = st.st_uid;
    Group = st.st_gid;
    // A read-only file stays as it is, also for root, whom the system would let write it.
    if ((Mode & 0222) == 0) {
      Fail("write", "The file is read-only");
      return false;
    }

  } else if (errno != ENOENT) {
    Fail("create", errno);
    return false;
  }
  DirFd = ::open(Dir.empty() ? "." : Dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (DirFd < 0) {
    Fail("create", errno);
    return false;
  }

  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + Name + "." + UniqueSuffix();
    // 0666: a new file gets the umask applied by the system itself.
    const int fd = ::openat(DirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      Fd = fd;
      TempName = std::move(name);
      Temp = Dir + TempName;
      break;
    }
    if (errno != EEXIST && errno != EINTR) {
      const int e = errno;
      if (InPlaceAllowed && TargetExisted && (e == EACCES || e == EPERM) &&
          ::faccessat(DirFd, Name.c_str(), W_OK, AT_EACCESS) == 0)
        return OpenInPlace(e);
      Fail("create", e);
      CloseAndRemove();
      return false;
    }
  }
  if (Fd < 0) {
    Fail("create", EEXIST);
    CloseAndRemove();
    return false;
  }
  // A file this user may not write is not replaced, although the directory would allow it.
  if (TargetExisted && ::faccessat(DirFd, Name.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail("write", errno);
    CloseAndRemove();
    return false;
  }
  if (TargetExisted) {
    struct stat mine;
    // Keep the old file's owner where that is allowed (it is for root); the bits come after,
    // since a change of owner clears the set-id bits.
    if (::fstat(Fd, &mine) == 0 && (mine.st_uid != Owner || mine.st_gid != Group))
      (void)::fchown(Fd, Owner, Group);
    if (::fchmod(Fd, Mode) != 0) {
      Fail("create", errno);
      CloseAndRemove();
      return false;
    }
  }
  Buffer.reserve(Chunk);
  return true;
}

bool TSafeFileWriter::OpenInPlace(int createError) {
  int fd;
  do {
    fd = ::openat(DirFd, Name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    Fail("create", createError);
    CloseAndRemove();
    return false;
  }
  Fd = fd;
  InPlace = true;
  Buffer.reserve(Chunk);
  return true;
}

namespace {

// Writes all of data at offset 0 onwards; false with errno set.
bool PWriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n =
        ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The places for the copy of a file's old content while it is written in place, in order of
// preference: $TMPDIR, /tmp, $HOME.
std::vector<std::string> CopyPlaces() {
  std::vector<std::string> places;
  auto add = [&](const char* dir) {
    if (!dir || !*dir) return;
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    for (const std::string& p : places)
      if (p == d) return;
    places.push_back(std::move(d));
  };
  add(std::getenv("TMPDIR"));
  add("/tmp");
  add(std::getenv("HOME"));
  return places;
}

} // namespace

bool TSafeFileWriter::KeepCopy() {
  int firstError = 0;
  std::string firstPlace;
  for (const std::string& place : CopyPlaces()) {
    const std::string prefix = (place == "/" ? std::string() : place) + "/bramol-" + Name + "-";
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = prefix + UniqueSuffix() + ".old";
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        error = errno;
        if (error == EEXIST || error == EINTR) continue;
        break;
      }
      const bool ok = PWriteAll(fd, Old) && (!Durable || ::fsync(fd) == 0);
      error = ok ? 0 : errno;
      if (::close(fd) != 0 && ok && errno != EINTR) error = errno;
      if (error == 0) {
        if (Durable) SyncDirectory(place);
        Copy = std::move(path);
        return true;
      }
      ::unlink(path.c_str());
      break;
    }
    if (firstError == 0) {
      firstError = error != 0 ? error : EEXIST;
      firstPlace = place;
    }
  }
  Why = "The directory refuses new files, and no copy of the old text could be made in " +
        (firstPlace.empty() ? std::string("a temporary directory") : firstPlace) + ": " +
        SystemReason(firstError != 0 ? firstError : ENOENT);
  Err = "Cannot write " + Target + ": " + Why;
  return false;
}

void TSafeFileWriter::RestoreInPlace() {
  const bool ok = ::ftruncate(Fd, 0) == 0 && PWriteAll(Fd, Old) && ::fsync(Fd) == 0;
  const int e = errno;
  Touched = false;
  if (ok) {
    if (!Copy.empty()) ::unlink(Copy.c_str());
  } else {
    // The copy stays: it is now the only whole old text.
    std::string lost = "; the old content could not be put back: " + SystemReason(e);
    if (!Copy.empty()) lost += "; it is kept in " + Copy;
    Why += lost;
    Err += lost;
  }
  Copy.clear();
}

bool TSafeFileWriter::CommitInPlace() {
  // The old content as it is now, kept in memory and in a copy in a writable place before the
  // file is touched; then the file is emptied and written whole. So the file always holds the old
  // text or the start of the new one, and while it does not hold the old text, the copy does.
  struct stat st;
  if (::fstat(Fd, &st) != 0) {
    Fail("write", errno);
    CloseAndRemove();
    return false;
  }
  Old.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < Old.size()) {
    const ssize_t n = ::pread(Fd, Old.data() + got, Old.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("write", n < 0 ? errno : EIO);
      CloseAndRemove();
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  if (!KeepCopy()) {
    CloseAndRemove();
    return false;
  }
  Touched = true;
  if (::ftruncate(Fd, 0) != 0 || !PWriteAll(Fd, Buffer) || ::fsync(Fd) != 0) {
    Fail("write", errno);
    CloseAndRemove(); // puts the old content back
    return false;
  }
  Touched = false;
  ::unlink(Copy.c_str());
  Copy.clear();
  CloseAndRemove();
  return true;
}

bool TSafeFileWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(Fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
      return false;
    }
    if (n == 0) {
      Fail("write", EIO);
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool TSafeFileWriter::Flush() {
  if (Buffer.empty()) return true;
  const bool ok = WriteAll(Buffer.data(), Buffer.size());
  Buffer.clear();
  return ok;
}

bool TSafeFileWriter::Write(std::string_view bytes) {
  if (Failed()) return false;
  if (Fd < 0) {
    Fail("write", EBADF);
    return false;
  }
  if (InPlace || Buffer.size() + bytes.size() < Chunk) {
    Buffer.append(bytes);
    return true;
  }
  if (!Flush()) return false;
  if (bytes.size() >= Chunk) return WriteAll(bytes.data(), bytes.size());
  Buffer.append(bytes);
  return true;
}

bool TSafeFileWriter::Commit(const std::string& backupPath) {
  if (Fd < 0) Fail("write", EBADF);
  if (!Failed() && InPlace) return CommitInPlace();
  if (Failed() || !Flush()) {
    CloseAndRemove();
    return false;
  }
  if (Durable && ::fsync(Fd) != 0) {
    Fail("write", errno);
    CloseAndRemove();
    return false;
  }
  const int fd = Fd;
  Fd = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    Fail("write", errno);
    CloseAndRemove();
    return false;
  }
  // The directory must still be where it was: one removed or moved away is not written into.
  struct stat held, there;
  if (::fstat(DirFd, &held) != 0 || ::stat(Dir.empty() ? "." : Dir.c_str(), &there) != 0 ||
      held.st_dev != there.st_dev || held.st_ino != there.st_ino) {
    Fail("write", ENOENT);
    CloseAndRemove();
    return false;
  }

  // The backup: preferably a second name for the old file, so that Path exists all the time.
  bool movedAway = false;
  struct stat st;
  if (!backupPath.empty() && ::fstatat(DirFd, Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    const std::string linkPrefix = DirOf(backupPath) + "." + NameOf(backupPath) + ".";
    bool linked = false;
    int linkError = 0;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
      const std::string name = linkPrefix + UniqueSuffix();
      if (::linkat(DirFd, Name.c_str(), AT_FDCWD, name.c_str(), 0) == 0) {
        linked = true;
        if (::rename(name.c_str(), backupPath.c_str()) != 0) {
          const int e = errno;
          ::unlink(name.c_str());
          FailBackup(backupPath, e);
          CloseAndRemove();
          return false;
        }
      } else if (errno != EEXIST) {
        linkError = errno;
        break;
      }
    }
    if (!linked) {
      // No hard links here (or across file systems): the old file moves to the backup name.
      if (::renameat(DirFd, Name.c_str(), AT_FDCWD, backupPath.c_str()) != 0) {
        const int e = errno == EXDEV && linkError != 0 ? linkError : errno;
        FailBackup(backupPath, e);
        CloseAndRemove();
        return false;
      }
      movedAway = true;
    }
  }

  if (::renameat(DirFd, TempName.c_str(), DirFd, Name.c_str()) != 0) {
    Fail("write", errno);
    if (movedAway) ::renameat(AT_FDCWD, backupPath.c_str(), DirFd, Name.c_str());
    CloseAndRemove();
    return false;
  }
  TempName.clear();
  Temp.clear();
  if (Durable) SyncDirectory(Dir);
  CloseAndRemove();
  return true;
}

void TSafeFileWriter::Abandon() {
  CloseAndRemove();
}

} // namespace platform
