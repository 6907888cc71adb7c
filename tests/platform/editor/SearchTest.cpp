// Find, replace and search again through the dialog hook.

#include "platform/editor/Search.h"
#include "Fixture.h"

using namespace platform;
using namespace platform::test;

TEST(FindText, OptionsAndEdges) {
  TEditBuffer b;
  ASSERT_TRUE(b.Assign("Rule rule RULES ru\x82le \x90T\x82"));
  struct {
    const char* pattern;
    std::uint16_t opts;
    std::uint32_t from, at;
  } cases[] = {
      {"rule", 0, 0, 0},
      {"rule", efCaseSensitive, 0, 5},
      {"RULE", efCaseSensitive, 0, 10},
      {"rule", efWholeWordsOnly, 1, 5},
      {"rules", efWholeWordsOnly, 0, 10},
      {"ru", efWholeWordsOnly, 0, NotFound}, // "ru\x82le" is one word: é is a letter
      {"\x82t\x82", 0, 0, 22},               // é and É match without regard to case
      {"\x82t\x82", efCaseSensitive, 0, NotFound},
      {"", 0, 0, NotFound},
      {"rule", 0, 22, NotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FindText(b, c.from, c.pattern, c.opts), c.at);
  }
}

TEST_F(EditorTest, FindSelectsAndSearchAgainGoesOn) {
  SetText("one two\ntwo three two");
  hook.Answer = [](int d, void* info) -> std::uint16_t {
    if (d != edFind) return cmOK;
    auto* rec = static_cast<TFindDialogRec*>(info);
    rec->Find = "TWO";
    rec->Options = efWholeWordsOnly;
    return cmOK;
  };
  Keys({kbCtrlQ, 'f'});
  EXPECT_EQ(ed.SelStart, 4u);
  EXPECT_EQ(ed.SelectedText(), "two");
  Key(kbCtrlL);
  EXPECT_EQ(ed.CurPos.y, 1);
  EXPECT_EQ(ed.CurPos.x, 3);
  Key(kbCtrlL);
  EXPECT_EQ(ed.CurPos.x, 13);
  EXPECT_EQ(hook.Count(edSearchFailed), 0);
  Key(kbCtrlL);
  EXPECT_EQ(hook.Count(edSearchFailed), 1); // "Search string not found."
  EXPECT_EQ(ed.CurPos.x, 13);               // and the cursor stays
  // Cancel leaves everything as it was.
  hook.Answer = nullptr;
  Command(cmFind);
  EXPECT_EQ(TEditor::FindStr, "TWO");
}

TEST_F(EditorTest, ReplaceWithPromptsAndReplaceAll) {
  SetText("a cat, a cat, a cat, a cat");
  std::vector<std::uint16_t> answers{cmYes, cmNo, cmYes, cmCancel};
  std::size_t next = 0;
  std::vector<TPoint> asked;
  hook.Answer = [&](int d, void* info) -> std::uint16_t {
    if (d == edReplace) {
      auto* rec = static_cast<TReplaceDialogRec*>(info);
      rec->Find = "cat";
      rec->Replace = "dog";
      rec->Options = efPromptOnReplace | efReplaceAll;
      return cmOK;
    }
    if (d == edReplacePrompt) {
      asked.push_back(*static_cast<TPoint*>(info));
      return answers[next++];
    }
    return cmCancel;
  };
  Keys({kbCtrlQ, 'a'});
  EXPECT_EQ(Text(), "a dog, a cat, a dog, a cat");
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].x, 5); // the cursor after each match
  EXPECT_EQ(asked[1].x, 12);
  // One undo takes back the whole replace.
  Key(kbAltBack);
  EXPECT_EQ(Text(), "a cat, a cat, a cat, a cat");

  // Replace all without prompts, case sensitive; a replacement that holds the text to find
  // does not loop.
  hook.Answer = [](int d, void* info) -> std::uint16_t {
    if (d != edReplace) return cmCancel;
    auto* rec = static_cast<TReplaceDialogRec*>(info);
    rec->Find = "cat";
    rec->Replace = "cats";
    rec->Options = efReplaceAll | efCaseSensitive;
    return cmOK;
  };
  SetText("cat Cat cat");
  Command(cmReplace);
  EXPECT_EQ(Text(), "cats Cat cats");
  EXPECT_EQ(hook.Count(edSearchFailed), 0);
  // A replace that does not fit stops with the memory message and loses nothing.
  ASSERT_TRUE(ed.SetText(std::string(65517, 'x') + "cat"));
  Command(cmReplace);
  EXPECT_EQ(hook.Count(edOutOfMemory), 1);
  EXPECT_EQ(ed.BufLen(), 65520u);
  EXPECT_EQ(ed.Text().substr(65517), "cat");
}
