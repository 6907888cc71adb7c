// A hang-up (SIGHUP, SIGTERM, a terminal that went away) reaches the application as HangUp,
// in whatever loop it takes events; the default ends the process as the signal would.
#include "Fixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace platform;
using namespace platform::test;

namespace {

struct THungUp {
  int Signal;
};

// Records the hang-up and leaves the event loop by an exception, as no test may end the process.
class THangUpApp : public TTestApp {
public:
  using TTestApp::TTestApp;
  void HangUp(int signal) override {
    Seen.push_back(signal);
    throw THungUp{signal};
  }
  std::vector<int> Seen;
};
using HangUpTest = TViewsFixture<THangUpApp>;

// Does what an override must not: returns.
class TReturningApp : public TTestApp {
public:
  using TTestApp::TTestApp;
  void HangUp(int) override {}
};

} // namespace

TEST_F(HangUpTest, ReachesTheApplicationWithItsSignal) {
  for (int signal : {SIGHUP, SIGTERM, 0}) {
    App();
    be->PushText("ab");
    be->PushHangUp(signal);
    EXPECT_THROW(app->Run(), THungUp) << "signal " << signal;
    EXPECT_EQ(app->Seen, std::vector<int>{signal});
  }
}

TEST_F(HangUpTest, ReachesTheApplicationFromAPoll) {
  App();
  be->PushText("a");
  be->PushHangUp(SIGTERM);
  TEvent e;
  ASSERT_TRUE(app->PollEvent(e, 0));
  EXPECT_THROW(app->PollEvent(e, 0), THungUp);
  EXPECT_EQ(app->Seen, std::vector<int>{SIGTERM});
}

// Ends the process with the dialog that was running, as an override would end it (a test may
// not unwind a modal loop by an exception: the dialog's owner would free it under the desktop).
class TModalHangUpApp : public TTestApp {
public:
  using TTestApp::TTestApp;
  void HangUp(int signal) override {
    const auto* top = dynamic_cast<const TWindow*>(TView::TheTopView);
    std::fprintf(stderr, "hang-up %d in %s\n", signal, top ? top->Title.c_str() : "no dialog");
    std::_Exit(3);
  }
};

TEST(HangUpDeathTest, ReachesTheApplicationFromAModalLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    THeadlessBackend be;
    be.FailWhenScriptEnds(true);
    TModalHangUpApp app(be);
    be.Then([&] {
      be.PushHangUp(SIGTERM);
      app.ExecuteDialog(std::make_unique<TDialog>(TRect(10, 5, 40, 12), "Busy"), nullptr);
    });
    app.Run();
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "hang-up 15 in Busy");
}

template <class AppT> void RunUntilHangUp(int signal) {
  THeadlessBackend be;
  be.FailWhenScriptEnds(true);
  AppT app(be);
  be.PushHangUp(signal);
  app.Run();
}

TEST(HangUpDeathTest, DefaultEndsAsTheSignalWould) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ::testing::ExitedWithCode;
  using ::testing::KilledBySignal;
  EXPECT_EXIT(RunUntilHangUp<TTestApp>(SIGTERM), KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(RunUntilHangUp<TTestApp>(SIGHUP), KilledBySignal(SIGHUP), "");
  EXPECT_EXIT(RunUntilHangUp<TTestApp>(0), ExitedWithCode(1), "");
  // An override that returns gets the default ending: no hang-up leaves the program running.
  EXPECT_EXIT(RunUntilHangUp<TReturningApp>(SIGTERM), KilledBySignal(SIGTERM), "");
}
