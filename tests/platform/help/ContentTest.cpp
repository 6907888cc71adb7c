// The program's own help file as the build makes it: a topic for every help context that the
// workbench names, every topic readable and reachable; and the bramol-helpc command.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/wait.h>

#include "Fixture.h"
#include "workbench/HelpContexts.h"

namespace platform::test {
namespace {

#ifdef BRAMOL_HELP_FILE

TEST(WorkbenchHelp, EveryHelpContextHasATopic) {
  THelpFile file(std::make_unique<TDosStream>(BRAMOL_HELP_FILE, stOpenRead));
  ASSERT_EQ(file.Stream->Status, stOk) << BRAMOL_HELP_FILE << ": " << file.Damage();
  std::set<std::uint16_t> seen;
  for (const auto& c : bramol::WorkbenchHelpContexts) {
    EXPECT_TRUE(seen.insert(c.Value).second) << c.Name << " listed twice";
    auto topic = file.GetTopic(c.Value);
    EXPECT_GE(topic->Number(), 0) << c.Name << " (" << c.Value << ") has no topic";
    EXPECT_FALSE(topic->Title().empty()) << c.Name;
    topic->SetWidth(46);
    EXPECT_GE(topic->NumLines(), 2) << c.Name << ": too short to explain anything";
  }
}

TEST(WorkbenchHelp, EveryTopicReadsAndIsReachableFromAContext) {
  THelpFile file(std::make_unique<TDosStream>(BRAMOL_HELP_FILE, stOpenRead));
  ASSERT_TRUE(file.Valid()) << file.Damage();
  std::set<int> reached, todo;
  for (const auto& e : file.Index()) todo.insert(static_cast<int>(e.Topic));
  while (!todo.empty()) {
    int t = *todo.begin();
    todo.erase(todo.begin());
    if (!reached.insert(t).second) continue;
    auto topic = file.GetTopicAt(t);
    ASSERT_EQ(topic->Number(), t) << topic->GetLine(1);
    for (const auto& r : topic->Data().CrossRefs)
      if (!reached.count(r.Target)) todo.insert(r.Target);
  }
  EXPECT_EQ(static_cast<int>(reached.size()), file.TopicCount());
}

int Shell(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(HelpCompilerCommand, WritesTheFileOrReportsErrorsWithTheirLines) {
  TTempDir dir;
  const std::string helpc = BRAMOL_HELPC;
  const std::string good = dir.Write("good.txt", ".topic 5 : Five\nText.\n");
  const std::string bad = dir.Write("bad.txt", ".topic 5\nSee [[Nowhere]].\n");
  const std::string out = dir / "OUT.HLP", err = dir / "err";
  ASSERT_EQ(Shell(helpc + " '" + good + "' '" + out + "'"), 0);
  THelpFile file(std::make_unique<TDosStream>(out, stOpenRead));
  EXPECT_EQ(file.GetTopic(5)->Title(), "Five");

  EXPECT_EQ(Shell(helpc + " '" + bad + "' '" + out + "' 2>'" + err + "'"), 1);
  std::ifstream e(err);
  std::string message((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
  EXPECT_EQ(message, bad + ":2: cross-reference to Nowhere, which is no topic\n");
  // The old file is left as it was.
  EXPECT_EQ(THelpFile(std::make_unique<TDosStream>(out, stOpenRead)).GetTopic(5)->Title(), "Five");

  EXPECT_EQ(Shell(helpc + " '" + (dir / "missing.txt") + "' '" + out + "' 2>/dev/null"), 2);
  EXPECT_EQ(Shell(helpc + " 2>/dev/null"), 2);
}

#endif

} // namespace
} // namespace platform::test
