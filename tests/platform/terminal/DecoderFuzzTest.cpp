// The decoder on garbage and on random splits: it must never crash, hang, grow without bound
// or hand out a malformed event, and where the input is good the split must not matter.

#include "DecoderTestSupport.h"

#include "platform/terminal/Keys.h"
#include "platform/terminal/TerminalQuirks.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace platform::test {
namespace {

void ExpectWellFormed(const TTermEvent& e) {
  switch (e.What) {
  case TTermEvent::Kind::Key:
    // A key, or a character without a code page 437 form that no key code can carry.
    if (e.Char != 0) {
      std::uint8_t c;
      EXPECT_EQ(e.KeyCode, 0);
      EXPECT_FALSE(UnicodeToCp437(e.Char, c)) << static_cast<unsigned>(e.Char);
      EXPECT_LE(e.Char, U'\U0010FFFF');
    } else {
      EXPECT_NE(e.KeyCode, 0);
    }
    EXPECT_EQ(e.ShiftState & ~(kbLeftShift | kbCtrlShift | kbAltShift), 0);
    break;
  case TTermEvent::Kind::MouseDown:
  case TTermEvent::Kind::MouseUp:
  case TTermEvent::Kind::MouseMove:
  case TTermEvent::Kind::MouseWheel:
    EXPECT_GE(e.X, 0);
    EXPECT_GE(e.Y, 0);
    EXPECT_EQ(e.Buttons & ~(mbLeftButton | mbRightButton | mbMiddleButton), 0);
    if (e.What == TTermEvent::Kind::MouseWheel) {
      EXPECT_EQ(std::abs(e.WheelDelta), 1) << e.WheelDelta;
    }
    if (e.What == TTermEvent::Kind::MouseDown) {
      EXPECT_NE(e.Buttons, 0);
    } else {
      EXPECT_FALSE(e.Double);
    }
    break;
  case TTermEvent::Kind::Paste:
    // Only the last piece of a paste handed out in pieces may be empty.
    EXPECT_TRUE(!e.Text.empty() || !e.More);
    EXPECT_LE(e.Text.size(), quirks::kPasteChunk);
    EXPECT_LE(e.Replaced, e.Text.size());
    break;
  default:
    ADD_FAILURE() << "decoder produced event kind " << static_cast<int>(e.What);
  }
}

// Bytes that make up the sequences, much more often than plain random bytes would.
char RandomByte(std::mt19937& rng) {
  static const std::string pieces = "\x1b\x1b\x1b[[[OOO<;;;0123456789~~MmRAHFPZu$^@\r\n\t\x7f";
  const unsigned r = rng() % 100;
  if (r < 55) return pieces[rng() % pieces.size()];
  if (r < 70) return static_cast<char>(0x80 + rng() % 0x80); // UTF-8 pieces and X10 coordinates
  return static_cast<char>(rng() % 0x80);
}

TEST(DecoderFuzz, GarbageNeverBreaksIt) {
  std::mt19937 rng(20240611);
  TKeyDecoder d;
  std::int64_t now = 0;
  std::size_t maxHeld = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string chunk;
    const int len = 1 + static_cast<int>(rng() % 24);
    for (int i = 0; i < len; ++i) chunk.push_back(RandomByte(rng));
    // Now and then a paste start, so the paste path gets garbage too.
    if (rng() % 200 == 0) chunk += "\x1b[200~";
    now += static_cast<std::int64_t>(rng() % 40);
    d.Feed(chunk, now);
    if (rng() % 8 == 0) d.Timeout(now);
    maxHeld = std::max(maxHeld, d.HeldBytes());
    ASSERT_LE(d.HeldBytes(), quirks::kMaxSequence + quirks::kPasteChunk + 8);
    TTermEvent e;
    while (d.Next(e)) ExpectWellFormed(e);
    if (::testing::Test::HasFailure()) FAIL() << "at round " << round << " after " << chunk;
  }
  // Silence long enough settles everything, a paste without its end included.
  d.Timeout(now + quirks::kPasteGiveUpMs);
  d.Timeout(now + 2 * quirks::kPasteGiveUpMs);
  TTermEvent e;
  while (d.Next(e)) ExpectWellFormed(e);
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(d.Queued(), 0u);
}

struct TToken {
  std::string Bytes;
  std::vector<std::string> Events;
};

// Good input cut anywhere must decode as if it came whole.
TEST(DecoderFuzz, RandomSplitsOfGoodInputDoNotMatter) {
  auto key = [](TKeyCode c, std::uint8_t s = 0) {
    TTermEvent e;
    e.What = TTermEvent::Kind::Key;
    e.KeyCode = c;
    e.ShiftState = s;
    return Describe(e);
  };
  const std::vector<TToken> tokens = {
      {"\x1b[20~", {key(kbF9)}},
      {"\x1bOP", {key(kbF1)}},
      {"\x1b[1;3R", {key(kbAltF3, kbAltShift)}},
      {"\x1b[3;2~", {key(kbShiftDel, kbLeftShift)}},
      {"\x1b[15;5~", {key(kbCtrlF5, kbCtrlShift)}},
      {"\x1b[1;5D", {key(kbCtrlLeft, kbCtrlShift)}},
      {"\x1bOH", {key(kbHome)}},
      {"\x1b[4~", {key(kbEnd)}},
      {"\x1bx", {key(kbAltX, kbAltShift)}},
      {"\x1b\x7f", {key(kbAltBack, kbAltShift)}},
      {"\x1b\x1b[A", {key(kbUp, kbAltShift)}},
      {"q", {key(0x1071)}},
      {"\r", {key(kbEnter)}},
      {"\xc3\xa9", {key(0x0082)}},
      {"\xe2\x82\xac", {"Key 0000 s00 U+20AC"}},
      {"\x1b[12;40R", {}},
      {"\x1b[<64;3;4M", {"Wheel 2,3 -1 b0 s00"}},
      {"\x1b[M`!!", {"Wheel 0,0 -1 b0 s00"}},
      {"\x1b[200~x\r\ny\x1b[201~", {"Paste \"x\\x0Dy\""}},
  };
  std::mt19937 rng(7);
  for (int run = 0; run < 300; ++run) {
    std::string bytes;
    std::vector<std::string> want;
    for (int i = 0; i < 40; ++i) {
      const TToken& t = tokens[rng() % tokens.size()];
      bytes += t.Bytes;
      want.insert(want.end(), t.Events.begin(), t.Events.end());
    }
    TKeyDecoder d;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = 1 + rng() % 9;
      d.Feed(std::string_view(bytes).substr(at, n));
      at += n;
    }
    d.Timeout();
    ASSERT_EQ(Drain(d), want) << "run " << run;
  }
}

} // namespace
} // namespace platform::test
