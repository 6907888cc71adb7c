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
// reading it all first). Only regular files are read: a directory is an Error ("Is a directory"),
// and so is anything else (a FIFO, a device, a socket: "Not a regular file"), which is never
// waited on. On any failure bytes is empty.
TReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

// Writes a file safely: everything goes to a new temporary file in the same directory as Path,
// which Commit() renames into place, so a failed write never destroys the previous file.
//
// The temporary file is created exclusively, named like ".CALC.PAS.a1B2c3" in the target's
// directory. The final file gets the permission bits of the file it replaces (and, where allowed,
// its owner), or 0666 less the umask for a new file. When Path is a symbolic link, the file it
// leads to is written, so the link stays a link. A file that may not be written (read-only by its
// permission bits, even for root, or refused to this user) is not replaced; neither is anything
// that is not a regular file.
//
// With AllowInPlace, a directory that refuses the temporary file (no write permission there) is
// no obstacle when the file itself may be written: the file is then written in place. The new
// content is held in memory until Commit, which first keeps the old content in memory and in a
// copy in a writable place ($TMPDIR, else /tmp, else $HOME: "bramol-CALC.GRM-a1B2c3.old",
// mode 0600, on the disk before the file is touched), then empties the file and writes it whole.
// The file therefore holds either the old content or the start of the new one, never a mix; a
// crash while it does not hold the old content leaves the copy. A failure puts the old content
// back and removes the copy (or, when even that fails, names the copy in the error). No copy can
// be made: nothing is written. No backup is made in that case.
class TSafeFileWriter {
public:
  TSafeFileWriter() = default;
  ~TSafeFileWriter(); // abandons the temporary file if not committed
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // Creates the temporary file (abandoning one still open); false -> Error().
  bool Open(const std::string& path);
  // Lets Open fall back to writing in place (see above); off by default.
  void AllowInPlace(bool allow) { InPlaceAllowed = allow; }
  // True while the file is being written in place.
  bool WritingInPlace() const { return InPlace; }
  // Whether Commit waits until the file is on the disk (on by default); a file that can always be
  // made again need not wait.
  void SyncOnCommit(bool sync) { Durable = sync; }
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
  // The reason alone, for a second line under a message that names the file: "Permission
  // denied", "No space left on device", "The file is read-only", "Cannot make the backup
  // /dir/CALC.BAK: Is a directory".
  const std::string& Reason() const { return Why; }
  const std::string& Path() const { return Target; }
  // The temporary file while one is open, else "".
  const std::string& TempPath() const { return Temp; }

private:
  void Fail(const char* what, int error);
  void Fail(const char* what, const std::string& why);
  void FailBackup(const std::string& backupPath, int error);
  bool OpenInPlace(int createError);
  bool KeepCopy();
  bool CommitInPlace();
  void RestoreInPlace();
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
  std::string Why;
  std::string Buffer;
  std::string Old;  // in place: the file's content before, put back on a failure
  std::string Copy; // in place: the copy of Old on the disk while the file is written
  int Fd = -1;
  int DirFd = -1; // the directory, held so that the names are found in it even if it moves
  bool TargetExisted = false;
  bool InPlaceAllowed = false;
  bool Durable = true;
  bool InPlace = false;
  bool Touched = false; // in place: the file was emptied and is being written
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
};

} // namespace platform
