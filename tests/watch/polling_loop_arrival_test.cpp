// The loop when the host sees the file arrive: the pause ends, and the
// loop goes on as after any pause (key check, time-out check, status line,
// test). The file test alone decides what is found.
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/simulated_pc.h"
#include "watch/watch.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kSecond = 1'000'000;

int RunProgram(SimulatedPc& pc, const std::string& tail) {
  pc.commandLine = tail;
  return RunToExit(pc, [&] { RunTolvar(pc); });
}

// The status line's time, "hh:mm:ss".
std::string StatusTime(const SimulatedPc& pc) { return pc.RowText(9).substr(47, 8); }

TEST(PollingLoopArrival, AnArrivalEndsThePauseAndTheTestAfterItFindsTheFile) {
  SimulatedPc pc;
  pc.ArriveAt(40 * kSecond, "REPORT.TXT");
  EXPECT_EQ(RunProgram(pc, "/F:REPORT.TXT /R:DIR"), 3);
  EXPECT_EQ(pc.arrivalWakes, 1);
  EXPECT_GE(pc.now, 40 * kSecond);
  EXPECT_LT(pc.now, 40 * kSecond + kSecond / 10);
  // The status line was written for the test that found it, at its moment.
  EXPECT_EQ(StatusTime(pc), "09:00:40");
  EXPECT_EQ(pc.WaitingKeys().size(), 4u);  // DIR and Enter
}

TEST(PollingLoopArrival, OffByTheSettingTheFileIsFoundAtTheIntervalAsWithoutAWatch) {
  struct Case {
    const char* setting;  // nullptr: not set
    bool hostWatches;
    bool earlyFind;
  };
  const Case cases[] = {
      {nullptr, true, true}, {"on", true, true},
      {"OFF", true, true},                             // only "off" turns it off
      {"off", true, false},  {nullptr, false, false},  // nothing can be watched
  };
  SimulatedPc unwatched;
  unwatched.watchesArrivals = false;
  unwatched.hostSettings["TOLVAR_ARRIVAL_WATCH"] = "off";
  unwatched.ArriveAt(40 * kSecond, "REPORT.TXT");
  ASSERT_EQ(RunProgram(unwatched, "/F:REPORT.TXT"), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "(not set)");
    SimulatedPc pc;
    if (c.setting != nullptr) pc.hostSettings["TOLVAR_ARRIVAL_WATCH"] = c.setting;
    pc.watchesArrivals = c.hostWatches;
    pc.ArriveAt(40 * kSecond, "REPORT.TXT");
    EXPECT_EQ(RunProgram(pc, "/F:REPORT.TXT"), 3);
    EXPECT_EQ(pc.arrivalWakes, c.earlyFind ? 1 : 0);
    if (c.earlyFind) {
      EXPECT_LT(pc.now, 41 * kSecond);
    } else {
      // The test after the second pause, as without any watch.
      EXPECT_EQ(pc.now, unwatched.now);
      EXPECT_EQ(pc.tickWaits, unwatched.tickWaits);
      EXPECT_EQ(pc.disk.lookupCalls, unwatched.disk.lookupCalls);
      EXPECT_EQ(pc.disk.listCalls, unwatched.disk.listCalls);
      EXPECT_EQ(pc.segment, unwatched.segment);
    }
    // Off, the file test tells the host nothing at all.
    EXPECT_EQ(pc.arrivalTells == 0, c.setting != nullptr && std::string(c.setting) == "off");
  }
}

TEST(PollingLoopArrival, OnlyWhatMayMatchWhereTheFileWouldBeEndsThePause) {
  struct Case {
    const char* arrives;
    bool endsPause;
  };
  const Case cases[] = {
      {"in/report.txt", true},  // another case than typed
      {"in/REPORT.TXT", true},
      {"in/report.tx", false},  // another name
      {"report.txt", false},    // another directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrives);
    SimulatedPc pc;
    pc.disk.AddDirectory("in");
    pc.ArriveAt(40 * kSecond, c.arrives);
    EXPECT_EQ(RunProgram(pc, "/F:IN\\REPORT.TXT /M:1"), c.endsPause ? 3 : 2);
    EXPECT_EQ(pc.arrivalWakes, c.endsPause ? 1 : 0);
  }
}

TEST(PollingLoopArrival, AfterTheEarlyEndTheKeyAndTheTimeOutAreCheckedBeforeTheTest) {
  struct Case {
    const char* what;
    std::uint64_t arrival;
    bool keyToo;  // a key pressed at the arrival's moment
    int level;
  };
  const Case cases[] = {
      {"within the limit", 45 * kSecond, false, 3},
      {"with a key at once", 45 * kSecond, true, 1},
      // Tests come at about 0, 30 and 60 s: at 75 s more than a minute has passed.
      {"past the limit", 75 * kSecond, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedPc pc;
    pc.ArriveAt(c.arrival, "REPORT.TXT");
    if (c.keyToo) pc.PressKeyAt(c.arrival, KeyPress{'q', 0});
    EXPECT_EQ(RunProgram(pc, "/F:REPORT.TXT /M:1"), c.level);
    EXPECT_LT(pc.now, c.arrival + kSecond / 10);
  }
}

TEST(PollingLoopArrival, APathThatAppearsIsFollowedAndTheFileFoundWhenItComes) {
  SimulatedPc pc;
  pc.ArriveAt(10 * kSecond, "In", [&] { pc.disk.AddDirectory("In"); });
  pc.ArriveAt(12 * kSecond, "In/Report.txt");
  EXPECT_EQ(RunProgram(pc, "/F:IN\\REPORT.TXT"), 3);
  EXPECT_EQ(pc.arrivalWakes, 2);
  EXPECT_LT(pc.now, 12 * kSecond + kSecond / 10);
}

}  // namespace
}  // namespace tolvar
