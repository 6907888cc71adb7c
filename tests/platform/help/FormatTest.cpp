// The help source compiler, the file format and THelpFile: a round trip of every construct,
// damaged files refused cleanly, made-up topics, and the layout of topics in lines.

#include <gtest/gtest.h>

#include <random>

#include "Fixture.h"
#include "platform/help/HelpFile.h"

namespace platform::help {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TTopicData. Failed comparisons then show a topic as text rather than as raw bytes.
static void PrintTo(const TTopicData& t, std::ostream* os) {
  *os << "title \"" << t.Title << "\"";
  for (const auto& p : t.Paragraphs)
    *os << (p.Wrap ? "\n  wrap \"" : "\n  kept \"") << p.Text << "\"";
  for (const auto& r : t.CrossRefs)
    *os << "\n  ref " << r.Paragraph << "," << r.Offset << "," << r.Length << " -> " << r.Target;
}
} // namespace platform::help

namespace platform::test {
namespace {

using help::TCrossRef;
using help::TParagraph;
using help::TTopicData;

// The name is the same at each call, so a second call with the same directory overwrites the first
// file. Finish with one opened file before opening the next.
std::unique_ptr<THelpFile> OpenBytes(const TTempDir& dir, const std::string& bytes) {
  return std::make_unique<THelpFile>(
      std::make_unique<TDosStream>(dir.Write("T.HLP", bytes), stOpenRead));
}

// Every construct of the source: comments, labels of each form, titles, flowed paragraphs over
// several lines, lines kept as written (with a tab), collapsed blank lines, cross-references by
// name, by shown text and name, and by context number, escapes, a non-ASCII character, CR LF.
const char* const kSource = "# a comment before the first topic\r\n"
                            "\n"
                            ".topic Intro=0x10 intro_alias 20 : The start\r\n"
                            "First line of a paragraph\n"
                            "continues here with [[Detail]] and\n"
                            "[[the last one|Last]].\n"
                            "\n"
                            "\n"
                            "  kept\tas written  \n"
                            "\\.not a directive, \\[[not a reference]] caf\xC3\xA9\n"
                            "# a comment inside a topic\n"
                            "\n"
                            ".topic Detail=300\n"
                            "Back to [[start|0x10]].\n"
                            ".topic Last\n"
                            "\\  plain after a backslash\n"
                            "\n";

TEST(HelpSource, CompilesEveryConstructAndReadsBack) {
  help::THelpData data;
  std::vector<help::TSourceError> errors;
  ASSERT_TRUE(help::CompileHelpSource(kSource, data, errors)) << errors.front().Message;

  // Three source lines are joined with single blanks, and each reference leaves its shown text
  // behind without the brackets.
  const std::string p1 = "First line of a paragraph continues here with Detail and the last one.";
  // References hold paragraph, offset, length and target, and the target is a topic's position,
  // not its context number: "start" is at offset 8, 5 long, and 0x10 resolves to topic 0. The two
  // blank lines become one empty kept paragraph. The tab after "  kept" (6 columns) fills up to
  // column 8, and the trailing blanks go. The two UTF-8 bytes C3 A9 become the single code page
  // 437 byte 82.
  std::vector<TTopicData> expected{
      {"The start",
       {{true, p1},
        {false, ""},
        {false, "  kept  as written"},
        {true, ".not a directive, [[not a reference]] caf\x82"}},
       {{0, static_cast<int>(p1.find("Detail")), 6, 1},
        {0, static_cast<int>(p1.find("the last one")), 12, 2}}},
      {"", {{true, "Back to start."}}, {{0, 8, 5, 0}}},
      {"", {{true, "plain after a backslash"}}, {}},
  };
  ASSERT_EQ(data.Topics.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(data.Topics[i], expected[i]) << i;
  // The index pairs a context number with a topic position. The first topic has two numbers and so
  // two entries; Last has none and is missing here, which is why it is fetched by position further
  // down.
  EXPECT_EQ(data.Index, (std::vector<help::TIndexEntry>{{0x10, 0}, {20, 0}, {300, 1}}));

  std::string bytes, error;
  ASSERT_TRUE(help::WriteHelpData(data, bytes, error)) << error;
  TTempDir dir;
  auto file = OpenBytes(dir, bytes);
  ASSERT_EQ(file->Stream->Status, stOk) << file->Damage();
  ASSERT_TRUE(file->Valid());
  EXPECT_EQ(file->TopicCount(), 3);
  for (std::uint16_t ctx : {0x10, 20}) EXPECT_EQ(file->GetTopic(ctx)->Data(), expected[0]);
  EXPECT_EQ(file->GetTopic(300)->Data(), expected[1]);
  EXPECT_EQ(file->GetTopicAt(2)->Data(), expected[2]);
  EXPECT_EQ(file->GetTopicAt(2)->Number(), 2);
}

TEST(HelpSource, ReportsEachErrorWithItsLine) {
  struct Case {
    const char* source;
    int line;
    const char* message;
  } cases[] = {
      {"text first\n.topic A\nx\n", 1, "text before the first .topic"},
      {".topic A\nx\n.topic A\ny\n", 3, "topic name A used twice"},
      {".topic A=5\nx\n.topic B=0x5\ny\n", 3, "context 5 given to two topics"},
      {".topic A=70000\nx\n", 1, "bad context number 70000"},
      {".topic 1a\nx\n", 1, "bad context number 1a"},
      {".topic\nx\n", 1, ".topic needs a name or a context number"},
      {".topc A\nx\n", 1, "unknown directive .topc"},
      {".topic A\nsee [[B]]\n", 2, "cross-reference to B, which is no topic"},
      {".topic A\nsee [[A\n", 2, "cross-reference without its closing ]]"},
      {".topic A\nsee [[ | A]]\n", 2, "empty cross-reference"},
      {".topic A\n\xFF\n", 2, "not UTF-8, or a character with no code page 437 form"},
      {".topic A\n\xE2\x82\xAC\n", 2, "not UTF-8, or a character with no code page 437 form"},
      {".topic A\n\n.topic B\nx\n", 1, "topic without text"},
  };
  for (const auto& c : cases) {
    help::THelpData data;
    std::vector<help::TSourceError> errors;
    EXPECT_FALSE(help::CompileHelpSource(c.source, data, errors)) << c.source;
    // Stops here on an empty list, since front() on it would be undefined.
    ASSERT_FALSE(errors.empty()) << c.source;
    EXPECT_EQ(errors.front().Line, c.line) << c.source;
    EXPECT_EQ(errors.front().Message, c.message) << c.source;
  }
  help::THelpData data;
  std::vector<help::TSourceError> errors;
  // A source with comments but no topic is an error, not an empty help file.
  EXPECT_FALSE(help::CompileHelpSource("# nothing\n", data, errors));
}

// A small valid file with two topics and cross-references, and the offsets of its sections.
struct TSample {
  std::string bytes;
  std::vector<std::size_t> boundaries;
};

// Reads four bytes, lowest first, whatever the byte order of the machine: 10 01 00 00 gives 0x110,
// or 272. The cast to unsigned char matters where char is signed, or a byte from 0x80 up would
// fill the higher bits with ones. The caller must make sure that four bytes exist at the offset.
std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
// The counterpart of Get32, changing the string in place: 0x12345678 is stored as 78 56 34 12.
void Set32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}
// The checksum at offset 16 covers the bytes from HeaderSize to the end, so it does not cover
// itself. A shorter string is left alone, as the subtraction of sizes would wrap round to a huge
// length.
void FixCrc(std::string& b) {
  if (b.size() >= help::HeaderSize)
    Set32(b, 16,
          help::Crc32(reinterpret_cast<const unsigned char*>(b.data()) + help::HeaderSize,
                      b.size() - help::HeaderSize));
}

TSample Sample() {
  TSample s;
  s.bytes = CompileOrFail(".topic A=1 : Title\nSee [[B]] and [[B|2]].\n\n lines\n"
                          ".topic B=2\nBack to [[A]].\n");
  const std::string& b = s.bytes;
  // The positions come from the header itself: index offset at 24, topic count at 28, topic table
  // offset at 32. The sample text can therefore change without new numbers here.
  const std::size_t index = Get32(b, 24), table = Get32(b, 32);
  const std::size_t topics = Get32(b, 28);
  s.boundaries = {0,
                  1,
                  8,
                  10,
                  12,
                  16,
                  20,
                  help::HeaderSize - 1,
                  help::HeaderSize,
                  index,
                  table,
                  table + topics * help::TopicEntrySize};
  // A table entry is 8 bytes: the record's offset, then its size. The cuts fall before the record,
  // after its first byte and just before its last one, so even the record at the end of the file
  // yields a truncated file.
  for (std::size_t i = 0; i < topics; ++i) {
    const std::size_t off = Get32(b, table + i * 8);
    s.boundaries.insert(s.boundaries.end(), {off, off + 1, off + Get32(b, table + i * 8 + 4) - 1});
  }
  return s;
}

// Refusal must show in three places: the stream's status, Valid() and a text from Damage().
// GetTopic still returns a topic that can be shown, with number -1 because it has no position in
// the file.
void ExpectRefused(const TTempDir& dir, const std::string& bytes, const std::string& what) {
  auto file = OpenBytes(dir, bytes);
  EXPECT_NE(file->Stream->Status, stOk) << what;
  EXPECT_FALSE(file->Valid()) << what;
  EXPECT_FALSE(file->Damage().empty()) << what;
  auto topic = file->GetTopic(1);
  EXPECT_EQ(topic->Title(), "Damaged help file") << what;
  EXPECT_EQ(topic->Number(), -1);
}

TEST(HelpFile, RefusesTruncatedFilesAtEverySectionBoundary) {
  TTempDir dir;
  const TSample s = Sample();
  // The whole sample has to open first, or the refusals below would prove nothing about the cuts.
  ASSERT_TRUE(OpenBytes(dir, s.bytes)->Valid());
  for (std::size_t cut : s.boundaries) {
    ASSERT_LT(cut, s.bytes.size());
    ExpectRefused(dir, s.bytes.substr(0, cut), "cut at " + std::to_string(cut));
  }
}

TEST(HelpFile, RefusesWrongCountsOffsetsAndGarbage) {
  TTempDir dir;
  const TSample s = Sample();
  // A row replaces one 32-bit field. Offset 8 holds two 16-bit values, version in the low half and
  // header size in the high half, so those two rows mask one half and keep the other. The rows at
  // +4 change the second word of a table or index entry; topic 7 does not exist in a file of two
  // topics.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } fields[] = {
      {"index count + 1", 20, Get32(s.bytes, 20) + 1},
      {"index count huge", 20, 0xFFFFFFFFu},
      {"index offset past the end", 24, static_cast<std::uint32_t>(s.bytes.size())},
      {"index offset into the header", 24, 4},
      {"topic count + 1", 28, Get32(s.bytes, 28) + 1},
      {"topic count huge", 28, 0x7FFFFFFFu},
      {"topic table offset huge", 32, 0xFFFFFFF0u},
      {"file size larger", 12, static_cast<std::uint32_t>(s.bytes.size() + 1)},
      {"version 2", 8, (Get32(s.bytes, 8) & 0xFFFF0000u) | 2},
      {"header size", 8, (Get32(s.bytes, 8) & 0xFFFFu) | (41u << 16)},
      {"first topic's slot past the end", Get32(s.bytes, 32), 0xFFFFFF00u},
      {"first topic's size huge", Get32(s.bytes, 32) + 4, 0xFFFFFFFFu},
      {"index entry to a missing topic", Get32(s.bytes, 24) + 4, 7},
  };
  for (const auto& f : fields) {
    std::string b = s.bytes;
    Set32(b, f.at, f.value);
    FixCrc(b); // the structure is checked, not only the checksum
    ExpectRefused(dir, b, f.what);
  }
  // No FixCrc here: the stored checksum no longer agrees with the data, which is what must be
  // noticed.
  std::string flipped = s.bytes;
  flipped[flipped.size() / 2] ^= 0x40;
  ExpectRefused(dir, flipped, "a changed byte (checksum)");
  std::string magic = s.bytes;
  magic[0] = 'X';
  ExpectRefused(dir, magic, "wrong magic");
  // The header records the file size at offset 12, so a longer file has to be refused as well as a
  // shorter one.
  ExpectRefused(dir, s.bytes + "x", "a byte too many");
  ExpectRefused(dir, "", "an empty file");
  // The fixed seed gives the same garbage at each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (std::size_t size : {40u, 41u, 100u, 4096u}) {
    std::string g(size, '\0');
    for (auto& c : g) c = static_cast<char>(rng());
    ExpectRefused(dir, g, "garbage of " + std::to_string(size));
    // With the right magic in front, the garbage gets past that first comparison and has to be
    // stopped by a later check.
    std::copy(std::begin(help::Magic), std::end(help::Magic), g.begin());
    ExpectRefused(dir, g, "garbage after the magic");
  }
}

// Damage inside a topic record that the checksum does not catch (it was recomputed): the file
// opens, and that topic says the file is damaged while the others still show.
TEST(HelpFile, DamagedTopicRecordGivesATopicSayingSo) {
  TTempDir dir;
  TSample s = Sample();
  const std::size_t table = Get32(s.bytes, 32);
  // The first word of the first table entry is where record 0 begins. The file's structure stays
  // intact, so opening succeeds and the damage is found when the topic is read.
  const std::size_t first = Get32(s.bytes, table);
  s.bytes[first] = static_cast<char>(0xF0); // title length beyond the record
  FixCrc(s.bytes);
  auto file = OpenBytes(dir, s.bytes);
  ASSERT_TRUE(file->Valid());
  EXPECT_EQ(file->GetTopic(1)->Title(), "Damaged help file");
  EXPECT_NE(file->GetTopic(1)->GetLine(0).find("damaged"), std::string::npos);
  EXPECT_EQ(file->GetTopic(2)->Data().Paragraphs.at(0).Text, "Back to A.");
}

// Any single changed byte, with the checksum made right again, is either refused, or read into
// topics that hold together; never a crash or a read outside the data (the sanitizer build
// checks the latter).
TEST(HelpFile, SurvivesEverySingleByteChange) {
  TTempDir dir;
  const TSample s = Sample();
  for (std::size_t i = 0; i < s.bytes.size(); ++i) {
    // FixCrc would put these four bytes right again, leaving the unchanged sample to be tested.
    if (i >= 16 && i < 20) continue; // the checksum itself
    // The masks change the lowest bit, the highest bit and all bits: a byte 05 becomes 04, 85 and
    // FA. That gives small errors in counts as well as very large values.
    for (unsigned char x : {0x01, 0x80, 0xFF}) {
      std::string b = s.bytes;
      b[i] = static_cast<char>(b[i] ^ x);
      FixCrc(b);
      auto file = OpenBytes(dir, b);
      // Refusal is a good outcome here; the checks below are for files that were accepted.
      if (!file->Valid()) continue;
      for (int t = 0; t < file->TopicCount(); ++t) {
        auto topic = file->GetTopicAt(t);
        // Cross-reference positions are given in laid-out lines, so the width is set before they
        // are asked for.
        topic->SetWidth(20);
        for (int r = 0; r < topic->NumCrossRefs(); ++r) {
          TPoint loc;
          int len = 0, target = 0;
          topic->GetCrossRef(r, loc, len, target);
          EXPECT_TRUE(loc.y >= 0 && loc.y < topic->NumLines()) << i;
          // A topic that reports damage is excused from the target check; in the others a target
          // must be a position that exists in this file.
          EXPECT_TRUE(topic->Title() == "Damaged help file" ||
                      (target >= 0 && target < file->TopicCount()))
              << i << ": " << topic->Title() << ", target " << target;
        }
      }
    }
  }
}

TEST(HelpFile, UnknownContextGivesATopicSayingSo) {
  TTempDir dir;
  auto file = OpenBytes(dir, Sample().bytes);
  auto topic = file->GetTopic(4321);
  EXPECT_EQ(topic->Title(), "No help");
  EXPECT_EQ(topic->Number(), -1);
  EXPECT_NE(topic->GetLine(0).find("4321"), std::string::npos);
  // TopicOf turns a context number into a position, with -1 for an unknown one: context 2 is topic
  // 1. A position out of range, as in the next line, is answered as damage and not as "No help".
  EXPECT_EQ(file->TopicOf(4321), -1);
  EXPECT_EQ(file->TopicOf(2), 1);
  EXPECT_EQ(file->GetTopicAt(99)->Title(), "Damaged help file");
}

TEST(HelpFile, MissingOrUnreadableFileLeavesTheStreamNotOk) {
  TTempDir dir;
  // Three ways to fail at opening: an empty path, a name that does not exist, and a directory in
  // place of a file.
  for (const std::string& path : {std::string(), dir / "NONE.HLP", dir.Path}) {
    THelpFile file(std::make_unique<TDosStream>(path, stOpenRead));
    EXPECT_EQ(file.Stream->Status, stInitError) << path;
    EXPECT_FALSE(file.Valid());
    EXPECT_EQ(file.GetTopic(1)->Title(), "Damaged help file");
  }
  // Even without a stream to own, the object must provide one that can be asked for its status,
  // since Stream is dereferenced here.
  THelpFile none(nullptr);
  EXPECT_NE(none.Stream->Status, stOk);
}

TEST(DosStream, ReadsWritesAndStopsAtTheFirstError) {
  TTempDir dir;
  const std::string path = dir / "S.BIN";
  {
    // The inner scope destroys the writing stream before the same file is opened for reading.
    TDosStream out(path, stCreate);
    ASSERT_EQ(out.Status, stOk);
    out.Write("abcdef", 6);
    EXPECT_EQ(out.GetSize(), 6);
  }
  TDosStream in(path, stOpenRead);
  ASSERT_EQ(in.Status, stOk);
  char buf[4] = {'x', 'x', 'x', 'x'};
  // From offset 4 of 6 bytes, a read of 4 gets "ef" and fills the rest with zeros. The expected
  // string needs its explicit length, as it would otherwise end at the first zero.
  in.Seek(4);
  in.Read(buf, 4); // two bytes, then the end
  EXPECT_EQ(std::string(buf, 4), std::string("ef\0\0", 4));
  EXPECT_EQ(in.Status, stReadError);
  in.Seek(0);
  // A read in the error state still clears its buffer: buf[0] goes from 'e' to zero, so a caller
  // never works on stale bytes.
  in.Read(buf, 1); // ignored until Reset
  EXPECT_EQ(buf[0], '\0');
  in.Reset();
  in.Seek(0);
  in.Read(buf, 2);
  EXPECT_EQ(std::string(buf, 2), "ab");
  // The stream was opened for reading, so a write must set the error status.
  in.Write("zz", 2);
  EXPECT_EQ(in.Status, stWriteError);
  // A mode that is none of the known ones fails at opening, although the file exists.
  EXPECT_EQ(TDosStream(path, 0x1234).Status, stInitError);
}

// At every width, lines fit, each cross-reference stands where its text is, and words are
// kept whole when they fit.
TEST(HelpTopic, LaysOutFlowedTextAndCrossReferencesAtEveryWidth) {
  TTopicData data;
  const std::string text = "Press [[F1 key|1]] for help on the highlighted item; "
                           "a longwordthatdoesnotfitnarrowlines, then [[Second one|2]] here.";
  help::THelpData compiled;
  std::vector<help::TSourceError> errors;
  ASSERT_TRUE(help::CompileHelpSource(".topic 1\n" + text + "\n  verbatim   line\n.topic 2\nx\n",
                                      compiled, errors));
  // The topic is built straight from the compiled data, with 0 as its position, so the layout is
  // tested without a file.
  THelpTopic topic(compiled.Topics[0], 0);
  const auto& refs = topic.Data().CrossRefs;
  for (int width = 1; width <= 70; ++width) {
    topic.SetWidth(width);
    for (int l = 0; l < topic.NumLines(); ++l) {
      if (topic.GetLine(l) == "  verbatim   line") continue; // kept as written
      // This holds from width 1 on, so a word longer than the line must be broken: the long one
      // has 33 letters and is split below that width.
      EXPECT_LE(static_cast<int>(topic.GetLine(l).size()), width) << width;
    }
    for (int r = 0; r < topic.NumCrossRefs(); ++r) {
      TPoint loc;
      int len = 0, target = 0;
      topic.GetCrossRef(r, loc, len, target);
      // Offsets count in the paragraph's unwrapped text, so the shown words are taken from there
      // and then looked for in the laid-out line.
      const std::string shown = topic.Data().Paragraphs[0].Text.substr(
          static_cast<std::size_t>(refs[static_cast<std::size_t>(r)].Offset),
          static_cast<std::size_t>(refs[static_cast<std::size_t>(r)].Length));
      EXPECT_EQ(target, r == 0 ? 0 : 1);
      ASSERT_LT(loc.y, topic.NumLines());
      // In narrow lines a reference may be broken, and len then covers just the part on its first
      // line; so that many characters are compared.
      EXPECT_EQ(topic.GetLine(loc.y).substr(static_cast<std::size_t>(loc.x),
                                            static_cast<std::size_t>(len)),
                shown.substr(0, static_cast<std::size_t>(len)))
          << width;
      // Once the line is wide enough, a reference must stay in one piece despite the blank inside
      // it: "F1 key" from width 6, "Second one" from width 10.
      if (width >= static_cast<int>(shown.size())) {
        EXPECT_EQ(len, static_cast<int>(shown.size()));
      }
    }
  }
  topic.SetWidth(40);
  // This line is exactly 40 characters long, so it also checks that a word ending at the last
  // column is not moved down.
  EXPECT_EQ(topic.GetLine(0), "Press F1 key for help on the highlighted");
  EXPECT_EQ(topic.GetLine(topic.NumLines() - 1), "  verbatim   line");
  // Line numbers outside the topic, on either side, give an empty line rather than an error.
  EXPECT_EQ(topic.GetLine(-1), "");
  EXPECT_EQ(topic.GetLine(topic.NumLines()), "");
}

TEST(HelpFile, RegisterHelpFileIsIdempotent) {
  RegisterHelpFile();
  // The second call must leave the registration in place.
  RegisterHelpFile();
  EXPECT_TRUE(HelpFileRegistered());
}

} // namespace
} // namespace platform::test
