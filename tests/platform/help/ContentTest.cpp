// The bramol-helpc command: the file written, or the errors reported with their lines. (The
// program's own help file is the workbench's: its tests are in tests/workbench/HelpFileTest.cpp.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "Fixture.h"

namespace platform::test {
namespace {

#ifdef BRAMOL_HELPC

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
