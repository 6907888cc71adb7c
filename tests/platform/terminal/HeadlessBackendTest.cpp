/*
 * Checks a terminal backend that needs no terminal: it keeps the last flushed screen for queries
 * and plays back a queue of events, raw bytes and check functions. The script tests push steps,
 * drain them with GetEvent, and compare the readable strings from Describe. Steps come out in the
 * order pushed, except that row requests and whatever a running check pushes go ahead of what is
 * still waiting.
 */
#include "platform/terminal/HeadlessBackend.h"

#include "DecoderTestSupport.h"
#include "platform/terminal/Keys.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// Draining relies on the default of answering false when the script is empty; after
// FailWhenScriptEnds(true) this loop would end in an exception.
std::vector<std::string> Events(THeadlessBackend& b) {
  std::vector<std::string> out;
  TTermEvent e;
  while (b.GetEvent(e, -1)) out.push_back(test::Describe(e));
  return out;
}

TEST(HeadlessBackend, FlushShowsTheBufferAndCounts) {
  THeadlessBackend b(20, 5);
  TScreenBuffer s;
  s.Resize(20, 5);
  const std::string text = "\xC9\xCD File \xF0";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The text starts at column 2, so its F, the fourth character, lands in column 5, where Find
    // must report it.
    s.At(static_cast<int>(i) + 2, 1) = {static_cast<std::uint8_t>(text[i]), 0x1F};
  }
  s.CursorVisible = true;
  s.CursorX = 4;
  s.CursorY = 3;
  s.CursorInsert = false;
  EXPECT_EQ(b.FlushCount(), 0);
  b.Flush(s);
  EXPECT_EQ(b.FlushCount(), 1);
  EXPECT_EQ(b.RowText(1), "  " + text + std::string(20 - 2 - text.size(), ' '));
  EXPECT_EQ(b.Text(4, 1, 4), " Fil");
  // In UTF-8 the two leading blanks take one byte each and a box character takes three, so bytes 2
  // to 7 hold exactly the two box characters.
  EXPECT_EQ(b.RowUtf8(1).substr(2, 6), "\xe2\x95\x94\xe2\x95\x90");
  EXPECT_EQ(b.AttrAt(2, 1), 0x1F);
  EXPECT_EQ(b.AttrAt(0, 0), 0x07);
  EXPECT_EQ(b.AttrAt(99, 99), TCell{}.Attr); // outside: a blank cell, no crash
  EXPECT_EQ(b.RowText(7), "");
  int x = -1, y = -1;
  EXPECT_TRUE(b.Find("File", &x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(b.Find("Edit"));
  EXPECT_TRUE(b.CursorVisible());
  EXPECT_FALSE(b.CursorInsert());
  EXPECT_EQ(b.CursorX(), 4);
  EXPECT_EQ(b.CursorY(), 3);
}

TEST(HeadlessBackend, ABufferOfAnotherSizeIsClipped) {
  THeadlessBackend b(4, 2);
  TScreenBuffer s;
  s.Resize(6, 3);
  for (TCell& c : s.Cells) c.Ch = '#';
  b.Flush(s);
  EXPECT_EQ(b.RowText(0), "####");
  EXPECT_EQ(b.Cols(), 4);
  EXPECT_EQ(b.Rows(), 2);
  s.Cells.pop_back();
  // The buffer now has 17 cells but still claims 6 by 3, so the flush is refused.
  EXPECT_THROW(b.Flush(s), std::invalid_argument);
}

TEST(HeadlessBackend, ScriptedEventsComeOutInOrderWithoutWaiting) {
  THeadlessBackend b;
  b.PushKey(kbF9);
  b.PushKey(kbUp, kbLeftShift);
  b.PushText("a1\r");
  b.PushPaste("x\ry");
  b.PushClick(3, 4);
  b.PushDoubleClick(5, 6, mbRightButton);
  // One move per cell is expected on the way, through 2,1 to 3,2, both with the button still held.
  b.PushDrag(1, 1, 3, 2);
  b.PushWheel(2, 2, 1);
  EXPECT_EQ(Events(b),
            (std::vector<std::string>{
                "Key 4300 s00", "Key 4800 s02", "Key 1E61 s00", "Key 0231 s00", "Key 1C0D s00",
                "Paste \"x\\x0Dy\"", "Down 3,4 b1 s00", "Up 3,4 b0 s00", "Down 5,6 b2 s00",
                "Up 5,6 b0 s00", "Down 5,6 b2 s00 double", "Up 5,6 b0 s00", "Down 1,1 b1 s00",
                "Move 2,1 b1 s00", "Move 3,2 b1 s00", "Up 3,2 b0 s00", "Wheel 2,2 +1 b0 s00"}));
  TTermEvent e;
  EXPECT_FALSE(b.GetEvent(e, 1000)); // empty: false at once
}

TEST(HeadlessBackend, RawBytesAreDecodedLikeATerminal) {
  THeadlessBackend b;
  b.PushBytes("\x1b[3;2~\x1bx\x1b");
  // The lone ESC that ended the previous push must already stand as an Esc key; joined to these
  // bytes it would be read as part of their sequence.
  b.PushBytes("\x1b[<0;11;6M");
  EXPECT_EQ(Events(b), (std::vector<std::string>{"Key 0700 s02", "Key 2D00 s08", "Key 011B s00",
                                                 "Down 10,5 b1 s00"}));
}

TEST(HeadlessBackend, RequestRowsSwitchesBetween25And50Lines) {
  THeadlessBackend b(80, 25);
  b.RequestRows(50);
  // The size changes with the call itself, before the Resize event is read. PushResizeStep, by
  // contrast, changes it only when the script gets there.
  EXPECT_EQ(b.Rows(), 50);
  EXPECT_EQ(b.LastRequestedRows(), 50);
  EXPECT_EQ(Events(b), std::vector<std::string>{"Resize"});
  b.RequestRows(50); // no change, no event
  EXPECT_TRUE(Events(b).empty());
  b.RequestRows(25);
  EXPECT_EQ(b.Rows(), 25);
  EXPECT_EQ(b.Cols(), 80);
  EXPECT_EQ(Events(b), std::vector<std::string>{"Resize"});
  b.PushResize(100, 30);
  EXPECT_EQ(b.Cols(), 100);
  EXPECT_EQ(b.Shown().Cells.size(), 3000u);
  EXPECT_THROW(b.PushResize(-1, 30), std::invalid_argument);
  EXPECT_THROW(b.PushResizeStep(80, -1), std::invalid_argument);
  // A terminal may report no size at all: an empty screen, no crash.
  b.PushResize(0, 0);
  EXPECT_EQ(b.RowText(0), "");
  EXPECT_FALSE(b.Find("x"));
}

TEST(HeadlessBackend, RequestedRowsComeBeforeTheRestOfTheScript) {
  THeadlessBackend b(80, 25);
  b.PushKey(kbF1);
  b.RequestRows(50);
  EXPECT_EQ(Events(b), (std::vector<std::string>{"Resize", "Key 3B00 s00"}));
}

TEST(HeadlessBackend, ChecksRunInTurnAndWhatTheyPushGoesFirst) {
  THeadlessBackend b(40, 10);
  std::vector<std::string> seen;
  b.PushKey(kbF1);
  b.Then([&] {
    seen.push_back("check 1");
    b.PushKey(kbF2);
    b.Then([&] {
      seen.push_back("check 2");
      b.PushKey(kbF3);
    });
    // F4 is pushed after the nested check, so it follows what that check adds: the order is F2,
    // check 2, F3, F4, and only then F5 from the outer script.
    b.PushKey(kbF4);
  });
  b.PushKey(kbF5);
  b.PushResizeStep(50, 12);
  b.Then(
      [&] { seen.push_back("size " + std::to_string(b.Cols()) + "x" + std::to_string(b.Rows())); });
  EXPECT_EQ(b.Cols(), 40); // the step resizes when reached, not before
  TTermEvent e;
  while (b.GetEvent(e, -1)) seen.push_back(test::Describe(e));
  EXPECT_EQ(seen, (std::vector<std::string>{"Key 3B00 s00", "check 1", "Key 3C00 s00", "check 2",
                                            "Key 3D00 s00", "Key 3E00 s00", "Key 3F00 s00",
                                            "Resize", "size 50x12"}));
}

TEST(HeadlessBackend, AnExhaustedScriptCanFailInsteadOfWaiting) {
  THeadlessBackend b;
  TTermEvent e;
  EXPECT_FALSE(b.GetEvent(e, -1)); // by default: no event
  b.FailWhenScriptEnds(true);
  b.PushKey(kbEsc);
  EXPECT_TRUE(b.GetEvent(e, -1));
  EXPECT_THROW(b.GetEvent(e, -1), TScriptExhausted); // a wait for ever would hang: it throws
  // Polls with a timeout (mouse auto-repeat) see "nothing yet" a while, then the failure.
  int polls = 0;
  EXPECT_THROW(
      {
        while (!b.GetEvent(e, 100)) ++polls;
      },
      TScriptExhausted);
  // Only that some polls returned false is asserted, so the number allowed before the failure may
  // change.
  EXPECT_GT(polls, 0);
  // A failing check leaves the backend usable.
  b.Then([] { throw std::runtime_error("check failed"); });
  b.PushKey(kbF1);
  EXPECT_THROW(b.GetEvent(e, -1), std::runtime_error);
  // Reaching F1 shows that the throwing check was taken off the queue; otherwise it would throw
  // again here.
  EXPECT_TRUE(b.GetEvent(e, -1));
  EXPECT_EQ(e.KeyCode, kbF1);
}

TEST(HeadlessBackend, SuspendAndResumeAreCounted) {
  THeadlessBackend b;
  b.Suspend();
  EXPECT_TRUE(b.IsSuspended());
  b.Resume();
  EXPECT_FALSE(b.IsSuspended());
  EXPECT_EQ(b.SuspendCount(), 1);
  EXPECT_EQ(b.ResumeCount(), 1);
}

} // namespace
} // namespace platform
