/*
 * Turns help data into the bytes of a help file, and single topic records back into topics.
 * WriteHelpData sorts the index, encodes each topic and decodes it again as a check, then writes
 * header, index, topic table and records in that order, with the checksum filled in last.
 * DecodeTopic also serves THelpFile when it reads, so a record the reader's decoder would refuse
 * is never written. Numbers are stored low byte first.
 */
#include "platform/help/HelpFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::help {

namespace {

// Entry i is the effect of eight shifts on byte i, using the reflected CRC-32 polynomial. For 128,
// seven shifts leave 1 and the eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

// Keeps only the low 16 bits and drops the rest silently, so callers check ranges first. 0x1234 is
// stored as 0x34, 0x12.
void Put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
// Overwrites four bytes that must already be there; the string does not grow.
void Set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A bounded reader over one record.
class TCursor {
public:
  // The bytes are not copied and must outlive the cursor. at_ never passes n_, so n_ - at_ in the
  // reads below cannot wrap, and a read that fails moves nothing.
  TCursor(const unsigned char* p, std::size_t n) : p_(p), n_(n) {}
  bool U8(std::uint32_t& v) {
    if (n_ - at_ < 1) return false;
    v = p_[at_++];
    return true;
  }
  bool U16(std::uint32_t& v) {
    if (n_ - at_ < 2) return false;
    v = p_[at_] | (std::uint32_t(p_[at_ + 1]) << 8);
    at_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (n_ - at_ < 4) return false;
    v = p_[at_] | (std::uint32_t(p_[at_ + 1]) << 8) | (std::uint32_t(p_[at_ + 2]) << 16) |
        (std::uint32_t(p_[at_ + 3]) << 24);
    at_ += 4;
    return true;
  }
  // The length is compared with what is left before anything is allocated, so a huge stored length
  // simply fails.
  bool Bytes(std::uint32_t len, std::string& out) {
    if (n_ - at_ < len) return false;
    out.assign(reinterpret_cast<const char*>(p_ + at_), len);
    at_ += len;
    return true;
  }
  bool AtEnd() const { return at_ == n_; }

private:
  const unsigned char* p_;
  std::size_t n_;
  std::size_t at_ = 0;
};

// Refuses control characters, tabs and line ends included. Without the cast, characters from 128
// up would be negative where char is signed, and would be refused too.
bool TextOk(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 32; });
}

// Appends to out, which may hold part of a record after a failure. It checks only that values fit
// their fields; whether a reference lies within its paragraph is left to DecodeTopic.
bool EncodeTopic(const TTopicData& t, std::string& out, std::string& error) {
  if (t.Title.size() > MaxTitleLength) {
    error = "title longer than " + std::to_string(MaxTitleLength) + " characters";
    return false;
  }
  if (t.Paragraphs.size() > 0xFFFF || t.CrossRefs.size() > 0xFFFF) {
    error = "too many paragraphs or cross-references";
    return false;
  }
  Put16(out, static_cast<std::uint32_t>(t.Title.size()));
  out += t.Title;
  Put16(out, static_cast<std::uint32_t>(t.Paragraphs.size()));
  for (const auto& p : t.Paragraphs) {
    if (p.Text.size() > MaxTopicSize) {
      error = "paragraph too long";
      return false;
    }
    out.push_back(p.Wrap ? 1 : 0);
    Put32(out, static_cast<std::uint32_t>(p.Text.size()));
    out += p.Text;
  }
  Put16(out, static_cast<std::uint32_t>(t.CrossRefs.size()));
  for (const auto& r : t.CrossRefs) {
    // Negative values would turn into large unsigned numbers in the casts below.
    if (r.Paragraph < 0 || r.Paragraph > 0xFFFF || r.Offset < 0 || r.Length < 0 ||
        r.Length > 0xFFFF || r.Target < 0) {
      error = "cross-reference out of range";
      return false;
    }
    Put16(out, static_cast<std::uint32_t>(r.Paragraph));
    Put32(out, static_cast<std::uint32_t>(r.Offset));
    Put16(out, static_cast<std::uint32_t>(r.Length));
    Put32(out, static_cast<std::uint32_t>(r.Target));
  }
  return true;
}

} // namespace

// The table is built on the first call and then reused. Starting from all ones and inverting at
// the end is the usual CRC-32 form; empty input gives 0.
std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
  static const auto table = MakeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Stops at the first problem with error set, and topic may then be partly filled, so use it only
// when the result is true.
bool DecodeTopic(const unsigned char* rec, std::size_t size, std::uint32_t topicCount,
                 TTopicData& topic, std::string& error) {
  topic = TTopicData{};
  TCursor c(rec, size);
  std::uint32_t n = 0;
  if (!c.U16(n) || n > MaxTitleLength || !c.Bytes(n, topic.Title) || !TextOk(topic.Title)) {
    error = "bad topic title";
    return false;
  }
  std::uint32_t paragraphs = 0;
  if (!c.U16(paragraphs)) {
    error = "topic cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < paragraphs; ++i) {
    std::uint32_t flags = 0, len = 0;
    TParagraph p;
    if (!c.U8(flags) || flags > 1 || !c.U32(len) || !c.Bytes(len, p.Text) || !TextOk(p.Text)) {
      error = "bad paragraph " + std::to_string(i + 1);
      return false;
    }
    p.Wrap = flags == 1;
    topic.Paragraphs.push_back(std::move(p));
  }
  std::uint32_t refs = 0;
  if (!c.U16(refs)) {
    error = "topic cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < refs; ++i) {
    std::uint32_t para = 0, off = 0, len = 0, target = 0;
    if (!c.U16(para) || !c.U32(off) || !c.U16(len) || !c.U32(target)) {
      error = "topic cut short";
      return false;
    }
    // The paragraph number is tested first because it is then used as an index. The sum is done in
    // 64 bits: offset 0xFFFFFFFF plus length 2 would wrap to 1 in 32 bits and pass.
    bool ok = para < paragraphs && len >= 1 &&
              std::uint64_t(off) + len <= topic.Paragraphs[para].Text.size() && target < topicCount;
    // References must be in text order without overlap, which THelpTopic::Layout needs for its
    // single forward pass. After one at offset 4 with length 10, the next in that paragraph may
    // start at 14 but not at 13.
    if (ok && !topic.CrossRefs.empty()) {
      const auto& prev = topic.CrossRefs.back();
      ok = std::uint32_t(prev.Paragraph) < para ||
           (std::uint32_t(prev.Paragraph) == para &&
            std::uint64_t(prev.Offset) + std::uint64_t(prev.Length) <= off);
    }
    if (!ok) {
      error = "bad cross-reference " + std::to_string(i + 1);
      return false;
    }
    topic.CrossRefs.push_back({static_cast<int>(para), static_cast<int>(off), static_cast<int>(len),
                               static_cast<int>(target)});
  }
  if (!c.AtEnd()) {
    error = "extra bytes after the topic";
    return false;
  }
  return true;
}

// Every check comes before the first append, so bytes is empty whenever the result is false.
bool WriteHelpData(const THelpData& data, std::string& bytes, std::string& error) {
  bytes.clear();
  if (data.Topics.size() > MaxTopics) {
    error = "too many topics";
    return false;
  }
  const auto topicCount = static_cast<std::uint32_t>(data.Topics.size());
  // Sorting a copy leaves the caller's data alone. It also puts equal contexts side by side, so
  // comparing neighbours finds every duplicate.
  auto index = data.Index;
  std::sort(index.begin(), index.end(),
            [](const TIndexEntry& a, const TIndexEntry& b) { return a.Context < b.Context; });
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (i > 0 && index[i].Context == index[i - 1].Context) {
      error = "context " + std::to_string(index[i].Context) + " given to two topics";
      return false;
    }
    if (index[i].Topic >= topicCount) {
      error = "context " + std::to_string(index[i].Context) + " leads to no topic";
      return false;
    }
  }
  std::vector<std::string> records;
  for (std::size_t i = 0; i < data.Topics.size(); ++i) {
    std::string rec;
    TTopicData check;
    // The decoded copy is thrown away; only the verdict counts. This catches what encoding lets
    // through, such as control characters or a target beyond the last topic.
    if (!EncodeTopic(data.Topics[i], rec, error) ||
        !DecodeTopic(reinterpret_cast<const unsigned char*>(rec.data()), rec.size(), topicCount,
                     check, error)) {
      error = "topic " + std::to_string(i) + ": " + error;
      return false;
    }
    if (rec.size() > MaxTopicSize) {
      error = "topic " + std::to_string(i) + " is too large";
      return false;
    }
    records.push_back(std::move(rec));
  }
  // Each part starts where the one before ends: three index entries of 8 bytes put the table 24
  // bytes after the header. The sums are 64-bit, so the size limit is tested before any offset is
  // cut to 32 bits.
  const std::uint64_t indexOffset = HeaderSize;
  const std::uint64_t tableOffset = indexOffset + std::uint64_t(index.size()) * IndexEntrySize;
  std::uint64_t end = tableOffset + std::uint64_t(topicCount) * TopicEntrySize;
  for (const auto& r : records) end += r.size();
  if (end > MaxFileSize) {
    error = "help file larger than " + std::to_string(MaxFileSize) + " bytes";
    return false;
  }
  bytes.append(Magic, sizeof Magic);
  Put16(bytes, Version);
  Put16(bytes, HeaderSize);
  Put32(bytes, static_cast<std::uint32_t>(end));
  Put32(bytes, 0); // checksum, below
  Put32(bytes, static_cast<std::uint32_t>(index.size()));
  Put32(bytes, static_cast<std::uint32_t>(indexOffset));
  Put32(bytes, topicCount);
  Put32(bytes, static_cast<std::uint32_t>(tableOffset));
  Put32(bytes, 0);
  for (const auto& e : index) {
    Put16(bytes, e.Context);
    // THelpFile::Check refuses an index entry whose second 16 bits are not zero.
    Put16(bytes, 0);
    Put32(bytes, e.Topic);
  }
  // Records follow the table without gaps, so each offset is the previous one plus the previous
  // size. The loop that appends them must keep the same order.
  std::uint64_t at = tableOffset + std::uint64_t(topicCount) * TopicEntrySize;
  for (const auto& r : records) {
    Put32(bytes, static_cast<std::uint32_t>(at));
    Put32(bytes, static_cast<std::uint32_t>(r.size()));
    at += r.size();
  }
  for (const auto& r : records) bytes += r;
  // Has to come last, as it covers all bytes after the header. Position 16 is the checksum field,
  // after the 8 bytes of Magic, two 16-bit fields and the file size.
  Set32(bytes, 16,
        Crc32(reinterpret_cast<const unsigned char*>(bytes.data()) + HeaderSize,
              bytes.size() - HeaderSize));
  return true;
}

} // namespace platform::help
