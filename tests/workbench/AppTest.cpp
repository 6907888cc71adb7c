// The application: its menus, status keys, hints and the commands it starts with.

#include <gtest/gtest.h>

#include "../support/ViewsFixture.h"
#include "workbench/Commands.h"
#include "workbench/GrammarApp.h"
#include "workbench/HelpContexts.h"
#include "workbench/StatusLine.h"

namespace bramol {
namespace {

using namespace platform;
using AppTest = platform::test::TViewsFixture<TGrammarApp>;

TEST_F(AppTest, StartsWithTheGrammarAndResultCommandsDisabled) {
  App();
  for (int c : std::initializer_list<int>{cmSave, cmSaveAs, cmSaveAll, cmCloseAll, cmGenerate,
                                          cmSyntaxTree, cmPunctuation, cmKeyWords, cmMake})
    EXPECT_FALSE(TView::CommandEnabled(static_cast<std::uint16_t>(c))) << c;
  for (int c : std::initializer_list<int>{cmNew, cmOpen, cmAbout, cmOptions})
    EXPECT_TRUE(TView::CommandEnabled(static_cast<std::uint16_t>(c))) << c;
}

} // namespace
} // namespace bramol
