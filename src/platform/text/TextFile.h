#pragma once
// Reading whole files, and writing files so that a failed write never destroys the old file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

enum class TReadStatus : std::uint8_t { Ok, NotFound, TooLarge, Error };
// Reason: the system's reason (its error text), or "file too large".
struct TReadResult {
  TReadStatus Status = TReadStatus::Ok;
  std::string Reason;
};

// Reads the whole file into bytes. TooLarge when it holds more than maxBytes (found out without
// reading it all first). A directory is an Error ("Is a directory"). On any failure bytes is empty.
TReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

// Writes a file safely: everything goes to a new temporary file in the same directory as Path,
// which Commit() renames into place, so a failed write never destroys the previous file.
//
// The temporary file is created exclusively, named like ".CALC.PAS.a1B2c3" in the target's
// directory. The final file gets the permission bits of the file it replaces (and, where allowed,
// its owner), or 0666 less the umask for a new file. When Path is a symbolic link, the file it
// leads to is written, so the link stays a link.
class TSafeFileWriter {
public:
  TSafeFileWriter() = default;
  ~TSafeFileWriter(); // abandons the temporary file if not committed
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // Creates the temporary file (abandoning one still open); false -> Error().
  bool Open(const std::string& path);
  // Buffered. The first failure is remembered; once failed, false and further writes are ignored.
  bool Write(std::string_view bytes);
  // Flushes, syncs and closes the temporary file, checking every result; then, when backupPath is
  // given and Path exists, the old file becomes backupPath (replacing an older backup); then the
  // temporary file is renamed over Path. Any failure: the temporary file is removed, Path is left
  // untouched, and the result is false.
  bool Commit(const std::string& backupPath = {});
  // Closes and removes the temporary file; Path is left untouched.
  void Abandon();

  bool Failed() const { return !Err.empty(); }
  // Names the target path and the system's reason, like
  // "Cannot create /dir/CALC.PAS: Permission denied".
  const std::string& Error() const { return Err; }
  const std::string& Path() const { return Target; }
  // The temporary file while one is open, else "".
  const std::string& TempPath() const { return Temp; }

private:
  void Fail(const char* what, int error);
  bool Flush();
  bool WriteAll(const char* data, std::size_t size);
  void CloseAndRemove();

  std::string Target;   // as given to Open
  std::string Resolved; // the file actually replaced (Target with symbolic links followed)
  std::string Dir;      // Resolved's directory ("" for the current one)
  std::string Name;     // Resolved's last component
  std::string Temp;     // the temporary file's full path
  std::string TempName; // its name in the directory
  std::string Err;
  std::string Buffer;
  int Fd = -1;
  int DirFd = -1; // the directory, held so that the names are found in it even if it moves
  bool TargetExisted = false;
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
};

} // namespace platform
