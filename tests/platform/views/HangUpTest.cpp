// A hang-up (SIGHUP, SIGTERM, a terminal that went away) reaches the application as HangUp,
// in whatever loop it takes events; the default ends the process as the signal would.
#include "Fixture.h"

#include <csignal>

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

TEST_F(HangUpTest, ReachesTheApplicationFromAModalLoop) {
  App();
  be->Then([&] {
    be->PushHangUp(SIGTERM);
    app->ExecuteDialog(std::make_unique<TDialog>(TRect(10, 5, 40, 12), "Busy"), nullptr);
  });
  EXPECT_THROW(app->Run(), THungUp);
  EXPECT_EQ(app->Seen, std::vector<int>{SIGTERM});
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
