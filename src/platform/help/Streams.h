#pragma once
// Streams: a sequence of bytes read and written at a position, with a status that stays set
// after the first failure (every later read then yields zero bytes) until Reset.
//
// TDosStream is a stream over a file. A stream that could not be opened has the status
// stInitError; reading past the end gives stReadError and fills the rest of the buffer with
// zeros, so a caller may read a whole record and test the status once afterwards.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Stream status.
enum : int {
  stOk = 0,
  stError = -1,     // access error
  stInitError = -2, // cannot open the stream
  stReadError = -3, // read beyond the end, or the data read are not what was expected
  stWriteError = -4,
  stGetError = -5, // unknown object type read
  stPutError = -6, // unregistered object type written
};

// File modes of TDosStream.
enum : std::uint16_t {
  stCreate = 0x3C00,    // create (or empty) a file, read and write
  stOpenRead = 0x3D00,  // an existing file, read only
  stOpenWrite = 0x3D01, // an existing file, write only
  stOpen = 0x3D02,      // an existing file, read and write
};

class TStream {
public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  int Status = stOk;
  int ErrorInfo = 0; // the system's error number, or a code of the reader that set Status

  // Reads count bytes into buf; on failure the missing bytes are zero and Status is set.
  virtual void Read(void* buf, std::size_t count) = 0;
  virtual void Write(const void* buf, std::size_t count) = 0;
  virtual void Seek(std::int64_t pos) = 0;
  virtual std::int64_t GetPos() = 0;
  virtual std::int64_t GetSize() = 0;
  virtual void Flush() {}
  // Sets Status and ErrorInfo (the first failure wins until Reset).
  virtual void Error(int code, int info);
  void Reset() {
    Status = stOk;
    ErrorInfo = 0;
  }
};

class TDosStream : public TStream {
public:
  TDosStream(const std::string& fileName, std::uint16_t mode);
  ~TDosStream() override;

  void Read(void* buf, std::size_t count) override;
  void Write(const void* buf, std::size_t count) override;
  void Seek(std::int64_t pos) override;
  std::int64_t GetPos() override;
  std::int64_t GetSize() override;

  const std::string& FileName() const { return fileName_; }

private:
  std::string fileName_;
  int fd_ = -1;
  std::int64_t pos_ = 0;
};

} // namespace platform
