#pragma once
// The help file format, version 1. All numbers are little-endian.
//
//   header, 40 bytes:
//     0  magic "BRMLHELP"
//     8  u16 version (1)            10 u16 header size (40)
//     12 u32 file size              16 u32 CRC-32 of every byte after the header
//     20 u32 index count            24 u32 index offset
//     28 u32 topic count            32 u32 topic table offset
//     36 u32 reserved (0)
//   index: index count entries of 8 bytes, by ascending context, each context once:
//     u16 context, u16 reserved (0), u32 topic number
//   topic table: topic count entries of 8 bytes: u32 record offset, u32 record size
//   topic records, each exactly record size bytes:
//     u16 title length, the title
//     u16 paragraph count; per paragraph: u8 flags (1 = wrapped, 0 = kept as written),
//                                          u32 length, the text
//     u16 cross-reference count; per reference, in text order, not overlapping:
//       u16 paragraph, u32 offset in its text, u16 length (at least 1), u32 target topic
//
// Texts are code page 437 bytes from 32 to 255. A wrapped paragraph is flowed to the width of
// the window, breaking at blanks; a paragraph kept as written is one line (an empty one is an
// empty line). Cross-references point at topics by number, so a topic needs a context only to
// be reachable from outside.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::help {

inline constexpr char Magic[8] = {'B', 'R', 'M', 'L', 'H', 'E', 'L', 'P'};
inline constexpr std::uint16_t Version = 1;
inline constexpr std::uint32_t HeaderSize = 40;
inline constexpr std::uint32_t IndexEntrySize = 8;
inline constexpr std::uint32_t TopicEntrySize = 8;
// Limits that a reader enforces before it trusts any count or size.
inline constexpr std::uint32_t MaxFileSize = 16u << 20;
inline constexpr std::uint32_t MaxTopics = 65535;
inline constexpr std::uint32_t MaxTopicSize = 1u << 20;
inline constexpr std::uint32_t MaxTitleLength = 255;

struct TCrossRef {
  int Paragraph = 0;
  int Offset = 0;
  int Length = 0;
  int Target = 0; // topic number
  bool operator==(const TCrossRef&) const = default;
};

struct TParagraph {
  bool Wrap = true;
  std::string Text;
  bool operator==(const TParagraph&) const = default;
};

struct TTopicData {
  std::string Title;
  std::vector<TParagraph> Paragraphs;
  std::vector<TCrossRef> CrossRefs;
  bool operator==(const TTopicData&) const = default;
};

struct TIndexEntry {
  std::uint16_t Context = 0;
  std::uint32_t Topic = 0;
  bool operator==(const TIndexEntry&) const = default;
};

struct THelpData {
  std::vector<TTopicData> Topics;
  std::vector<TIndexEntry> Index; // any order; written sorted
};

std::uint32_t Crc32(const unsigned char* data, std::size_t size);

// The bytes of a help file. False (with a reason) when the data break a rule of the format:
// too many topics, a text too long, a bad byte, a context given twice, a reference out of range.
bool WriteHelpData(const THelpData& data, std::string& bytes, std::string& error);

// Checks one topic record (the bytes of its slot) and decodes it; false with a reason.
bool DecodeTopic(const unsigned char* rec, std::size_t size, std::uint32_t topicCount,
                 TTopicData& topic, std::string& error);

} // namespace platform::help
