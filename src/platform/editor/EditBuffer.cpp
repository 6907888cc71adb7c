/*
 * Stores a text in one vector as two runs of bytes with a gap between them, and edits by sliding
 * the gap to the place of the edit. Position p lies at index p before gapStart_ and at p +
 * gapLength() from there on, so the methods that scan or copy treat the two runs separately.
 * Insert, Erase and Assign change the text and keep length_, gapStart_ and lfCount_ in step with
 * it; size, free room and line count are derived from these. Line navigation is built on the
 * searches for LF.
 */
#include "platform/editor/EditBuffer.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// The least a buffer takes once it holds anything, and the room it keeps after a whole new text.
constexpr std::size_t kMinAlloc = 4096;
} // namespace

TEditBuffer::TEditBuffer(std::uint32_t capacity) : capacity_(std::min(capacity, MaxBufLength)) {}

void TEditBuffer::SetCapacity(std::uint32_t capacity) {
  // The capacity stays at or above Size(), since Free() subtracts the two unsigned and would wrap
  // around.
  capacity_ = std::max(std::min(capacity, MaxBufLength), Size());
}

// Leaving out the LFs makes each CR LF pair count once: "a\r\nb" has 4 bytes and counts 3.
std::uint32_t TEditBuffer::SizeOf(std::string_view text) {
  return static_cast<std::uint32_t>(
      text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

std::uint32_t TEditBuffer::SizeOf(std::uint32_t p, std::uint32_t n) const {
  if (p >= length_) return 0;
  n = std::min(n, length_ - p);
  return n - CountLf(p, n);
}

void TEditBuffer::reserveGap(std::uint32_t n) {
  if (gapLength() >= n) return;
  const std::size_t need = std::size_t{length_} + n;
  // Growing by half keeps repeated typing from copying the text each time: a full buffer of 4096
  // bytes that needs one more grows to 6144.
  const std::size_t size = std::max({need, data_.size() + data_.size() / 2, kMinAlloc});
  std::vector<char> grown(size);
  // The run after the gap goes to the very end of the new memory, so all the added room falls to
  // the gap and gapStart_ stays as it is.
  const std::uint32_t after = length_ - gapStart_;
  if (gapStart_ > 0) std::memcpy(grown.data(), data_.data(), gapStart_);
  if (after > 0)
    std::memcpy(grown.data() + size - after, data_.data() + data_.size() - after, after);
  data_.swap(grown);
}

// Only the bytes between the old and the new place are moved, so a nearby edit is cheap. p must
// not exceed length_. The ranges overlap when the distance is greater than the gap, hence memmove.
void TEditBuffer::moveGap(std::uint32_t p) {
  const std::uint32_t gap = gapLength();
  if (p < gapStart_) {
    // Bytes [p, gapStart_) move to the end of the gap.
    std::memmove(data_.data() + p + gap, data_.data() + p, gapStart_ - p);
  } else if (p > gapStart_) {
    // With gapStart_ 4, a gap of 3 and p 6, the bytes at indexes 7 and 8 move to 4 and 5.
    std::memmove(data_.data() + gapStart_, data_.data() + gapStart_ + gap, p - gapStart_);
  }
  gapStart_ = p;
}

bool TEditBuffer::Insert(std::uint32_t p, std::string_view text) {
  if (text.empty()) return true;
  // A text of CR LF lines has at most two bytes for each one counted, so anything over twice the
  // maximum cannot fit. Testing that first also keeps the 32-bit sizes below from being cut short.
  if (text.size() > MaxBufLength * std::size_t{2} || SizeOf(text) > Free()) return false;
  p = std::min(p, length_);
  reserveGap(static_cast<std::uint32_t>(text.size()));
  // With the front of the gap at p, the new bytes fill the gap from its start and gapStart_ ends
  // up just behind them.
  moveGap(p);
  std::memcpy(data_.data() + gapStart_, text.data(), text.size());
  gapStart_ += static_cast<std::uint32_t>(text.size());
  length_ += static_cast<std::uint32_t>(text.size());
  lfCount_ += static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n'));
  return true;
}

void TEditBuffer::Erase(std::uint32_t p, std::uint32_t n) {
  if (p >= length_) return;
  n = std::min(n, length_ - p);
  if (n == 0) return;
  // Counted while the bytes are still text; after the next steps they are part of the gap.
  lfCount_ -= CountLf(p, n);
  moveGap(p);
  length_ -= n; // the gap grows over the erased bytes, which sat right after it
  // A text that shrank to less than half its memory (a big block deleted, a big paste undone)
  // gives the memory back.
  if (data_.size() / 2 > std::size_t{length_} + kMinAlloc) {
    const std::uint32_t after = length_ - gapStart_;
    // Half the length is kept as room, so the next small erase does not shrink again: 10000 bytes
    // left in 40000 move to 15000, and half of that is below the limit of 14096.
    std::vector<char> smaller(std::max(kMinAlloc, std::size_t{length_} + length_ / 2));
    if (gapStart_ > 0) std::memcpy(smaller.data(), data_.data(), gapStart_);
    if (after > 0)
      std::memcpy(smaller.data() + smaller.size() - after, data_.data() + data_.size() - after,
                  after);
    data_.swap(smaller);
  }
}

bool TEditBuffer::Assign(std::string_view text) {
  // Measured against the whole capacity, not Free(), because the old text goes away.
  if (text.size() > MaxBufLength * std::size_t{2} || SizeOf(text) > capacity_) return false;
  // A new allocation with some room to type in: a big text before it leaves no memory behind.
  std::vector<char> data(text.empty() ? 0 : text.size() + std::max(kMinAlloc, text.size() / 16));
  if (!text.empty()) std::memcpy(data.data(), text.data(), text.size());
  // The old text is let go only after the new one is allocated and copied, so a failed allocation
  // leaves the buffer as it was.
  data_.swap(data);
  length_ = static_cast<std::uint32_t>(text.size());
  gapStart_ = length_;
  lfCount_ = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n'));
  return true;
}

std::string TEditBuffer::Copy(std::uint32_t p, std::uint32_t n) const {
  std::string out;
  if (p >= length_) return out;
  n = std::min(n, length_ - p);
  out.reserve(n);
  const std::uint32_t end = p + n;
  // A range across the gap is joined from both runs: with gapStart_ 4, Copy(2, 5) takes positions
  // 2 and 3 here and 4 to 6 below.
  if (p < gapStart_) out.append(data_.data() + p, std::min(end, gapStart_) - p);
  if (end > gapStart_) {
    const std::uint32_t from = std::max(p, gapStart_);
    out.append(data_.data() + from + gapLength(), end - from);
  }
  return out;
}

bool TEditBuffer::Equals(std::uint32_t p, std::string_view s) const {
  // Written as a subtraction, so that a long s cannot overflow p + s.size().
  if (p > length_ || s.size() > length_ - p) return false;
  const auto end = p + static_cast<std::uint32_t>(s.size());
  const char* t = s.data();
  if (s.empty()) return true;
  if (p < gapStart_) {
    const std::uint32_t n = std::min(end, gapStart_) - p;
    if (std::memcmp(data_.data() + p, t, n) != 0) return false;
    p += n;
    t += n;
  }
  return p >= end || std::memcmp(data_.data() + p + gapLength(), t, end - p) == 0;
}

// A difference is reported at a position below Length(), so Length() itself means that none was
// found. It is also the answer when the text ends before s does, as only the bytes present are
// compared.
std::uint32_t TEditBuffer::Mismatch(std::uint32_t p, std::string_view s) const {
  if (p > length_) return length_;
  const auto end = p + static_cast<std::uint32_t>(std::min<std::size_t>(s.size(), length_ - p));
  const char* t = s.data();
  // Each of the two parts around the gap compared in place.
  const auto part = [&](std::uint32_t from, std::uint32_t to, const char* bytes) {
    // t moves on with the comparison, so the second part continues in s where the first one
    // stopped.
    const auto [a, b] = std::mismatch(bytes + from, bytes + to, t);
    t = b;
    return from + static_cast<std::uint32_t>(a - (bytes + from));
  };
  if (p < gapStart_) {
    const std::uint32_t to = std::min(end, gapStart_);
    const std::uint32_t d = part(p, to, data_.data());
    if (d < to) return d;
    p = to;
  }
  if (p < end) {
    const char* after = data_.data() + gapLength();
    const std::uint32_t d = part(p, end, after);
    if (d < end) return d;
  }
  return length_;
}

std::uint32_t TEditBuffer::FindChar(std::uint32_t p, char a, char b, std::uint32_t end) const {
  // A miss gives this clamped end, which callers compare with Length() or their own limit.
  end = std::min(end, length_);
  const auto part = [&](const char* from, const char* to) {
    if (a == b) {
      const void* q = std::memchr(from, a, static_cast<std::size_t>(to - from));
      return q ? static_cast<const char*>(q) : to;
    }
    for (; from < to; ++from)
      if (*from == a || *from == b) break;
    return from;
  };
  if (p >= end) return end;
  if (p < gapStart_) {
    const char* base = data_.data();
    const std::uint32_t to = std::min(end, gapStart_);
    const char* q = part(base + p, base + to);
    // Either a hit, or the range ends before the gap and the miss already equals end. Otherwise
    // the search goes on behind the gap.
    if (q < base + to || to == end) return static_cast<std::uint32_t>(q - base);
    p = gapStart_;
  }
  const char* base = data_.data() + gapLength(); // position p is at base + p
  const char* q = part(base + p, base + end);
  return static_cast<std::uint32_t>(q - base);
}

std::uint32_t TEditBuffer::CountLf(std::uint32_t p, std::uint32_t n) const {
  if (p >= length_) return 0;
  n = std::min(n, length_ - p);
  const std::uint32_t end = p + n;
  std::uint32_t count = 0;
  if (p < gapStart_) {
    const char* b = data_.data() + p;
    count += static_cast<std::uint32_t>(std::count(b, b + (std::min(end, gapStart_) - p), '\n'));
  }
  if (end > gapStart_) {
    const std::uint32_t from = std::max(p, gapStart_);
    const char* b = data_.data() + from + gapLength();
    count += static_cast<std::uint32_t>(std::count(b, b + (end - from), '\n'));
  }
  return count;
}

// An LF at p itself is not looked at, since it ends the line p is on: in "ab\r\ncd" position 3
// gives 0 and position 5 gives 4.
std::uint32_t TEditBuffer::LineStart(std::uint32_t p) const {
  p = std::min(p, length_);
  // The last LF before p, searched in place in the part after the gap, then in the one before.
  if (p > gapStart_) {
    const char* base = data_.data() + gapLength();
    const void* q = ::memrchr(base + gapStart_, '\n', p - gapStart_);
    if (q) return static_cast<std::uint32_t>(static_cast<const char*>(q) - base) + 1;
    p = gapStart_;
  }
  if (p == 0) return 0;
  const void* q = ::memrchr(data_.data(), '\n', p);
  return q ? static_cast<std::uint32_t>(static_cast<const char*>(q) - data_.data()) + 1 : 0;
}

std::uint32_t TEditBuffer::LineEnd(std::uint32_t p) const {
  if (p >= length_) return length_;
  // The first LF from p on; the CR right before it (not before p) belongs to the line end.
  const std::uint32_t lf = FindChar(p, '\n', '\n');
  // In "ab\r\ncd" position 0 gives 2, the CR, but position 3, already on the LF, gives 3 and does
  // not go backwards.
  if (lf < length_ && lf > p && At(lf - 1) == '\r') return lf - 1;
  return lf;
}

std::uint32_t TEditBuffer::NextLine(std::uint32_t p) const {
  p = LineEnd(p);
  // LineEnd stops on the CR or on a bare LF, and NextChar steps over either kind of line end
  // whole.
  if (p < length_) p = NextChar(p);
  return p;
}

std::uint32_t TEditBuffer::PrevLine(std::uint32_t p) const {
  p = LineStart(p);
  if (p == 0) return 0;
  // p - 1 is the LF that ends the line before, and LineStart does not count an LF at its own
  // position.
  return LineStart(p - 1);
}

std::uint32_t TEditBuffer::NextChar(std::uint32_t p) const {
  if (p >= length_) return length_;
  if (At(p) == '\r' && p + 1 < length_ && At(p + 1) == '\n') return p + 2;
  return p + 1;
}

std::uint32_t TEditBuffer::PrevChar(std::uint32_t p) const {
  if (p == 0) return 0;
  // Steps back over a CR LF pair as a whole, so the cursor does not stop between its two bytes.
  if (p >= 2 && At(p - 1) == '\n' && At(p - 2) == '\r') return p - 2;
  return p - 1;
}

} // namespace platform
