#pragma once
// The text of an editor: a gap buffer of code page 437 bytes with CR LF line ends.
//
// The bytes before the gap and after it are the text; the gap moves to wherever text is inserted
// or erased, so typing at the cursor costs no copy of the whole text. The buffer grows as the
// text does (by half its size at a time) and gives memory back when the text shrinks to less
// than half of it, so an editor costs memory for what it holds, not for its capacity. A position is
// an offset in the text (0 .. Length()); At(P) reads in place. Lines are ended by LF (normally the
// second byte of a CR LF pair); a CR right before an LF belongs to the line end, a lone CR is a
// character.
//
// The capacity limits the text's size as a file with LF line ends holds it: every byte counts,
// but a line end (its LF) counts once, its CR not at all. A file's text therefore fits whenever
// the file is no larger than the capacity, whatever its line ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest text an editor holds: as much as the generator reads from a grammar file, 64 MiB.
constexpr std::uint32_t MaxBufLength = std::uint32_t{64} << 20;

class TEditBuffer {
public:
  explicit TEditBuffer(std::uint32_t capacity = MaxBufLength);

  // The bytes held (CR LF line ends as two).
  std::uint32_t Length() const { return length_; }
  // The text's size as counted against the capacity (see above).
  std::uint32_t Size() const { return length_ - lfCount_; }
  std::uint32_t Capacity() const { return capacity_; }
  // A capacity below the size held is raised to it.
  void SetCapacity(std::uint32_t capacity);
  std::uint32_t Free() const { return capacity_ - Size(); }
  // The size of a text, or of the bytes [p, p + n), as counted against the capacity.
  static std::uint32_t SizeOf(std::string_view text);
  std::uint32_t SizeOf(std::uint32_t p, std::uint32_t n) const;
  // The bytes of memory the buffer takes.
  std::size_t Allocated() const { return data_.size(); }
  char At(std::uint32_t p) const { return p < gapStart_ ? data_[p] : data_[p + gapLength()]; }
  // Number of lines: one more than the number of LF bytes.
  std::uint32_t LineCount() const { return lfCount_ + 1; }

  // False (nothing changed) when the text would grow beyond the capacity.
  bool Insert(std::uint32_t p, std::string_view text);
  void Erase(std::uint32_t p, std::uint32_t n);
  // Replaces the whole text; false (nothing changed) when it is too large.
  bool Assign(std::string_view text);
  std::string Copy(std::uint32_t p, std::uint32_t n) const;
  std::string Text() const { return Copy(0, length_); }
  // True when the bytes from p on are s (p + s.size() <= Length()).
  bool Equals(std::uint32_t p, std::string_view s) const;
  // The first position from p on where the text differs from s, or Length() when the bytes from
  // p on begin with s (p + s.size() <= Length()).
  std::uint32_t Mismatch(std::uint32_t p, std::string_view s) const;
  // The first position in [p, end) that holds a or b, or end (at most Length()).
  std::uint32_t FindChar(std::uint32_t p, char a, char b, std::uint32_t end = 0xFFFFFFFF) const;
  // The number of LF bytes in [p, p + n).
  std::uint32_t CountLf(std::uint32_t p, std::uint32_t n) const;

  // Line navigation. LineStart: the first position of the line holding p. LineEnd: the position of
  // the line's end (its CR of a CR LF, its LF, or Length()). NextLine: the start of the next line,
  // or Length() on the last line. PrevLine: the start of the line before, or 0.
  std::uint32_t LineStart(std::uint32_t p) const;
  std::uint32_t LineEnd(std::uint32_t p) const;
  std::uint32_t NextLine(std::uint32_t p) const;
  std::uint32_t PrevLine(std::uint32_t p) const;
  // The position after the character at p (a CR LF pair counts as one), and before p.
  std::uint32_t NextChar(std::uint32_t p) const;
  std::uint32_t PrevChar(std::uint32_t p) const;

private:
  std::uint32_t gapLength() const { return static_cast<std::uint32_t>(data_.size()) - length_; }
  void moveGap(std::uint32_t p);
  // Makes the gap at least n bytes long.
  void reserveGap(std::uint32_t n);
  std::vector<char> data_;
  std::uint32_t capacity_;
  std::uint32_t length_ = 0;
  std::uint32_t gapStart_ = 0;
  std::uint32_t lfCount_ = 0;
};

} // namespace platform
