/*
 * Opens a help file from a stream, checks its structure once, and then reads and lays out topics
 * on request. The THelpFile constructor runs Check, which fills the context index and the topic
 * table; any reason it returns goes to Refuse, which empties both again. A lookup by context goes
 * through TopicOf to a topic number, and GetTopicAt then reads that record, decodes it and hands
 * the result to THelpTopic. Failures along the way come back as made-up topics, so callers get
 * something to show instead of null. THelpTopic keeps the decoded text and rebuilds its lines and
 * cross-reference places together whenever the width changes.
 */
#include "platform/help/HelpFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

// ---- THelpTopic ----

THelpTopic::THelpTopic(help::TTopicData data, int number)
    : data_(std::move(data)), number_(number) {
  // Lines and places exist as soon as the object does, laid out at the default width_.
  Layout();
}

// The lower bound of 1 matters to Layout, which breaks long words at width_ and needs room for at
// least one character per line.
void THelpTopic::SetWidth(int width) {
  width = std::max(1, width);
  if (width == width_) return;
  width_ = width;
  Layout();
}

std::string THelpTopic::GetLine(int line) const {
  if (line < 0 || line >= NumLines()) return {};
  return lines_[static_cast<std::size_t>(line)];
}

// An index out of range gives an empty place and target -1, a number GetTopicAt answers with a
// made-up topic. Otherwise places_ and CrossRefs are read at the same index, which works because
// Layout keeps one place for each reference.
void THelpTopic::GetCrossRef(int i, TPoint& loc, int& length, int& target) const {
  if (i < 0 || i >= NumCrossRefs()) {
    loc = {};
    length = 0;
    target = -1;
    return;
  }
  loc = places_[static_cast<std::size_t>(i)].Loc;
  length = places_[static_cast<std::size_t>(i)].Length;
  target = data_.CrossRefs[static_cast<std::size_t>(i)].Target;
}

void THelpTopic::Layout() {
  lines_.clear();
  places_.assign(data_.CrossRefs.size(), TPlace{{0, 0}, 0});
  std::size_t ref = 0; // cross-references are in text order
  for (std::size_t pi = 0; pi < data_.Paragraphs.size(); ++pi) {
    const auto& p = data_.Paragraphs[pi];
    const int first = static_cast<int>(lines_.size());
    // Where each character of the paragraph went; x -1 for a blank dropped between words.
    std::vector<TPoint> at(p.Text.size(), TPoint{-1, -1});
    // Text kept as written becomes exactly one line, even when it is wider than width_ or empty.
    if (!p.Wrap) {
      lines_.push_back(p.Text);
      for (std::size_t i = 0; i < p.Text.size(); ++i) at[i] = {static_cast<int>(i), first};
    } else {
      std::string cur;
      bool started = false;
      // The first call only marks the start, as there is no finished line to store yet. While a
      // line is being built it is not in lines_, so lines_.size() is the row it will get.
      auto newLine = [&] {
        if (started) lines_.push_back(cur);
        cur.clear();
        started = true;
      };
      newLine();
      // The references of this paragraph, to keep each one's text in one word.
      std::size_t r = ref;
      std::size_t i = 0;
      const std::size_t n = p.Text.size();
      while (i < n) {
        if (p.Text[i] == ' ') {
          ++i;
          continue;
        }
        std::size_t s = i, e = i;
        // Grows the word until no reference sticks out of it. In "see Help Index." with a
        // reference at offset 4, length 10, the word first ends at 8, is stretched to 14, and then
        // takes in the full stop to end at 15. "Help Index." therefore moves to the next line as a
        // whole.
        for (;;) {
          while (e < n && p.Text[e] != ' ') ++e;
          // References that end at or before the start of this word cannot affect it or any later
          // word.
          while (
              r < data_.CrossRefs.size() && data_.CrossRefs[r].Paragraph == static_cast<int>(pi) &&
              static_cast<std::size_t>(data_.CrossRefs[r].Offset + data_.CrossRefs[r].Length) <= s)
            ++r;
          bool extended = false;
          for (std::size_t k = r;
               k < data_.CrossRefs.size() && data_.CrossRefs[k].Paragraph == static_cast<int>(pi) &&
               static_cast<std::size_t>(data_.CrossRefs[k].Offset) < e;
               ++k) {
            auto refEnd =
                static_cast<std::size_t>(data_.CrossRefs[k].Offset + data_.CrossRefs[k].Length);
            if (refEnd > e) {
              e = refEnd;
              extended = true;
            }
          }
          if (!extended || e >= n || p.Text[e] == ' ') break;
        }
        const std::size_t len = e - s;
        // The 1 is the blank between words: at width 10, "see" and a 7-letter word need 11 cells,
        // so the word starts a new line.
        if (!cur.empty() && cur.size() + 1 + len > static_cast<std::size_t>(width_)) newLine();
        if (!cur.empty()) cur.push_back(' ');
        for (std::size_t k = s; k < e; ++k) {
          // Reached only by a word wider than the whole line, which is cut wherever the line is
          // full.
          if (cur.size() >= static_cast<std::size_t>(width_)) newLine();
          at[k] = {static_cast<int>(cur.size()), static_cast<int>(lines_.size())};
          cur.push_back(p.Text[k]);
        }
        i = e;
      }
      // Stores the line still being built. An empty paragraph also gets its one empty line here,
      // so the paragraph has a last line for the code below to use.
      lines_.push_back(cur);
    }
    for (; ref < data_.CrossRefs.size() && data_.CrossRefs[ref].Paragraph == static_cast<int>(pi);
         ++ref) {
      const auto& c = data_.CrossRefs[ref];
      auto off = static_cast<std::size_t>(c.Offset);
      const auto end = off + static_cast<std::size_t>(c.Length);
      while (off < end && at[off].y < 0) ++off; // blanks dropped between words
      // Nothing of the reference was placed, so it gets length 0 at the end of the paragraph's
      // last line.
      if (off == end) {
        const int last = static_cast<int>(lines_.size()) - 1;
        places_[ref] = {{static_cast<int>(lines_[static_cast<std::size_t>(last)].size()), last}, 0};
        continue;
      }
      TPoint start = at[off];
      int length = 0;
      // Counts only the cells that follow each other on the first line. At width 5, "Help Index"
      // is cut after "Help ", so the place has length 5 and the rest on the next line is not
      // covered.
      for (std::size_t k = off; k < end; ++k) {
        if (at[k].y != start.y || at[k].x != start.x + length) break;
        ++length;
      }
      places_[ref] = {start, length};
    }
  }
  // Can exceed width_, since paragraphs that are not wrapped count too.
  longest_ = 0;
  for (const auto& l : lines_) longest_ = std::max(longest_, static_cast<int>(l.size()));
}

// ---- THelpFile ----

namespace {

// Puts the value together byte by byte, low byte first, so neither the machine's byte order nor
// alignment matters.
std::uint32_t Get16(const unsigned char* p) {
  return p[0] | (std::uint32_t(p[1]) << 8);
}
std::uint32_t Get32(const unsigned char* p) {
  return Get16(p) | (Get16(p + 2) << 16);
}

// Puts an empty unwrapped paragraph between the texts, which shows as one empty line. There are no
// cross-references.
help::TTopicData MadeUp(std::string title, std::vector<std::string> paragraphs) {
  help::TTopicData t;
  t.Title = std::move(title);
  for (auto& p : paragraphs) {
    if (!t.Paragraphs.empty()) t.Paragraphs.push_back({false, {}});
    t.Paragraphs.push_back({true, std::move(p)});
  }
  return t;
}

bool registered = false;

} // namespace

std::unique_ptr<THelpTopic> THelpFile::NoTopic(std::uint16_t context) {
  return std::make_unique<THelpTopic>(MadeUp(
      "No help",
      {"No help is available for this item (help context " + std::to_string(context) + ")."}));
}

std::unique_ptr<THelpTopic> THelpFile::DamagedTopic(const std::string& why) {
  return std::make_unique<THelpTopic>(
      MadeUp("Damaged help file",
             {"The help file is damaged, so this topic cannot be shown.", "Reason: " + why + "."}));
}

// Check may have stored some entries before it failed, so both tables are cleared and TopicCount()
// becomes 0. An error already set on the stream is kept, as it tells more than a general read
// error.
void THelpFile::Refuse(const std::string& why) {
  valid_ = false;
  damage_ = why;
  index_.clear();
  table_.clear();
  if (Stream->Status == stOk) Stream->Error(stReadError, 0);
}

THelpFile::THelpFile(std::unique_ptr<TStream> stream) : stream_(std::move(stream)) {
  // Stands in for a missing stream so that Stream is never null; it reads as zeros and reports an
  // error.
  struct TNullStream : TStream {
    void Read(void* buf, std::size_t count) override {
      std::memset(buf, 0, count);
      Error(stReadError, 0);
    }
    void Write(const void*, std::size_t) override { Error(stWriteError, 0); }
    void Seek(std::int64_t) override {}
    std::int64_t GetPos() override { return 0; }
    std::int64_t GetSize() override { return 0; }
  };
  if (!stream_) {
    stream_ = std::make_unique<TNullStream>();
    stream_->Error(stInitError, 0);
  }
  Stream = stream_.get();
  if (Stream->Status != stOk) {
    damage_ = "the help file cannot be opened";
    return;
  }
  std::string why = Check();
  if (!why.empty()) Refuse(why);
  valid_ = why.empty();
}

// Each test relies on the ones before it: the size limits come before the buffer is allocated, and
// the version before the fields whose layout depends on it. Topic records are not decoded here,
// only their positions are checked.
std::string THelpFile::Check() {
  const std::int64_t size = Stream->GetSize();
  if (Stream->Status != stOk || size < 0) return "the help file cannot be read";
  if (size < help::HeaderSize) return "not a help file (too short)";
  if (size > help::MaxFileSize) return "not a help file (too large)";
  std::string bytes(static_cast<std::size_t>(size), '\0');
  Stream->Seek(0);
  Stream->Read(bytes.data(), bytes.size());
  if (Stream->Status != stOk) return "the help file cannot be read";
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(b, help::Magic, sizeof help::Magic) != 0) return "not a help file";
  const std::uint32_t version = Get16(b + 8);
  if (version != help::Version)
    return "help file of version " + std::to_string(version) + ", this program reads " +
           std::to_string(help::Version);
  if (Get16(b + 10) != help::HeaderSize) return "bad header size";
  const std::uint32_t fileSize = Get32(b + 12);
  if (fileSize != size)
    return fileSize > size ? "the help file is truncated" : "extra bytes after the end";
  // The checksum covers everything after the header. The header fields are outside it and so are
  // tested one by one.
  if (Get32(b + 16) != help::Crc32(b + help::HeaderSize, bytes.size() - help::HeaderSize))
    return "checksum mismatch";
  const std::uint64_t indexCount = Get32(b + 20), indexOffset = Get32(b + 24);
  const std::uint64_t topicCount = Get32(b + 28), tableOffset = Get32(b + 32);
  if (topicCount > help::MaxTopics || indexCount > 65536) return "bad counts";
  // Subtracting instead of adding keeps the test from wrapping. In a file of 100 bytes, offset 90
  // with length 20 fails because only 10 bytes remain.
  auto inside = [&](std::uint64_t off, std::uint64_t len) {
    return off >= help::HeaderSize && off <= fileSize && len <= fileSize - off;
  };
  if (!inside(indexOffset, indexCount * help::IndexEntrySize)) return "bad index";
  if (!inside(tableOffset, topicCount * help::TopicEntrySize)) return "bad topic table";
  for (std::uint64_t i = 0; i < indexCount; ++i) {
    const unsigned char* e = b + indexOffset + i * help::IndexEntrySize;
    help::TIndexEntry entry{static_cast<std::uint16_t>(Get16(e)), Get32(e + 4)};
    // Contexts must rise strictly, since TopicOf does a binary search; a repeated context is
    // refused as well.
    if (entry.Topic >= topicCount || Get16(e + 2) != 0 ||
        (!index_.empty() && entry.Context <= index_.back().Context))
      return "bad index entry " + std::to_string(i + 1);
    index_.push_back(entry);
  }
  for (std::uint64_t i = 0; i < topicCount; ++i) {
    const unsigned char* e = b + tableOffset + i * help::TopicEntrySize;
    TSlot slot{Get32(e), Get32(e + 4)};
    if (!inside(slot.Offset, slot.Size) || slot.Size > help::MaxTopicSize)
      return "bad topic table entry " + std::to_string(i + 1);
    table_.push_back(slot);
  }
  return {};
}

// Finds the first entry not below the context, which may be a different one: with contexts 10 and
// 20, asking for 15 lands on 20 and gives -1.
int THelpFile::TopicOf(std::uint16_t context) const {
  auto it =
      std::lower_bound(index_.begin(), index_.end(), context,
                       [](const help::TIndexEntry& e, std::uint16_t c) { return e.Context < c; });
  if (it == index_.end() || it->Context != context) return -1;
  return static_cast<int>(it->Topic);
}

std::unique_ptr<THelpTopic> THelpFile::GetTopic(std::uint16_t context) {
  if (!valid_) return DamagedTopic(damage_);
  int n = TopicOf(context);
  if (n < 0) return NoTopic(context);
  return GetTopicAt(n);
}

// Reads the record from the stream on every call and keeps no copy, so the stream's position moves
// each time.
std::unique_ptr<THelpTopic> THelpFile::GetTopicAt(int number) {
  if (!valid_) return DamagedTopic(damage_);
  if (number < 0 || number >= TopicCount())
    return DamagedTopic("no topic " + std::to_string(number));
  const TSlot& slot = table_[static_cast<std::size_t>(number)];
  // Check has already limited slot.Size to MaxTopicSize and placed the record inside the file.
  std::string rec(slot.Size, '\0');
  Stream->Seek(slot.Offset);
  Stream->Read(rec.data(), rec.size());
  if (Stream->Status != stOk) {
    Stream->Reset(); // the next topic may still be readable
    return DamagedTopic("topic " + std::to_string(number) + " cannot be read");
  }
  help::TTopicData data;
  std::string why;
  // Passing the topic count makes the decoder refuse targets outside the table, so targets of a
  // decoded topic are valid numbers for this method.
  if (!help::DecodeTopic(reinterpret_cast<const unsigned char*>(rec.data()), rec.size(),
                         static_cast<std::uint32_t>(TopicCount()), data, why))
    return DamagedTopic("topic " + std::to_string(number) + ": " + why);
  return std::make_unique<THelpTopic>(std::move(data), number);
}

void RegisterHelpFile() {
  registered = true;
}

bool HelpFileRegistered() {
  return registered;
}

} // namespace platform
