// The program's own help file as the build makes it: a topic for every help context that the
// workbench names, every topic readable and reachable.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "platform/help/HelpFile.h"
#include "workbench/HelpContexts.h"

namespace bramol {
namespace {

using platform::stOk;
using platform::stOpenRead;
using platform::TDosStream;
using platform::THelpFile;

// Checks the built help file from both sides: from the workbench's contexts to their topics, and
// from the file's index along the cross references to all its topics. Both tests open the file
// anew and first make sure that it could be read.
TEST(WorkbenchHelp, EveryHelpContextHasATopic) {
  THelpFile file(std::make_unique<TDosStream>(BRAMOL_HELP_FILE, stOpenRead));
  ASSERT_EQ(file.Stream->Status, stOk) << BRAMOL_HELP_FILE << ": " << file.Damage();
  std::set<std::uint16_t> seen;
  for (const auto& c : WorkbenchHelpContexts) {
    EXPECT_TRUE(seen.insert(c.Value).second) << c.Name << " listed twice";
    auto topic = file.GetTopic(c.Value);
    EXPECT_GE(topic->Number(), 0) << c.Name << " (" << c.Value << ") has no topic";
    EXPECT_FALSE(topic->Title().empty()) << c.Name;
    // Set before counting, as the number of lines depends on the width that the text is wrapped
    // to.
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
    // Topics may refer to each other in circles; skipping those already reached makes the loop
    // end.
    if (!reached.insert(t).second) continue;
    auto topic = file.GetTopicAt(t);
    ASSERT_EQ(topic->Number(), t) << topic->GetLine(1);
    for (const auto& r : topic->Data().CrossRefs)
      if (!reached.count(r.Target)) todo.insert(r.Target);
  }
  // A smaller number reached means a topic that neither a context nor a reference leads to.
  EXPECT_EQ(static_cast<int>(reached.size()), file.TopicCount());
}

} // namespace
} // namespace bramol
