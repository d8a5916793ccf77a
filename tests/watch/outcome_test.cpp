/*
 * Checks how a finished wait becomes an exit level and what is left in the keyboard buffer for the
 * shell. Each test stacks a Watch on a Runtime on a simulated PC, calls one closing step directly
 * without running a wait, then reads the effects back from the PC or the console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"
#include "watch/watch.h"

namespace tolvar {
namespace {

struct LevelCase {
  const char* name;
  WaitResult result;
  bool foundCommand;
  bool timeoutCommand;
  Int16 level;
  // Keys expected in the buffer afterwards; empty means the key already waiting must survive.
  const char* injected;
};

TEST(ExitLevel, TheRulesApplyInTheirOrder) {
  // A key press and a time-out differ only in the last member, so the key has to be judged first
  // or it would end with 2 instead of 1.
  const WaitResult key{kFalse, kTrue, kTrue};
  const WaitResult found{kTrue, kFalse, kFalse};
  const WaitResult timedOut{kFalse, kTrue, kFalse};
  const LevelCase cases[] = {
      {"key, both commands", key, true, true, 1, ""},
      {"key, no command", key, false, false, 1, ""},
      {"found with /R:", found, true, true, 3, "DIR\r"},
      {"found without /R:", found, false, true, 3, ""},
      {"timed out with /C:", timedOut, true, true, 2, "ECHO LATE\r"},
      {"timed out without /C:", timedOut, true, false, 2, ""},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPc pc;
    pc.PressKey(KeyPress{'z', 0});  // a key left waiting before the end
    Runtime runtime(pc);
    Watch watch(runtime);
    // Both texts are set in every case, so the flags alone decide whether a command is injected.
    WatchSettings& settings = watch.Settings();
    settings.FoundCommand = Text(runtime.strings, "DIR  ");  // trailing blanks are dropped
    settings.HasFoundCommand = Truth(c.foundCommand);
    settings.TimeoutCommand = Text(runtime.strings, "ECHO LATE");
    settings.HasTimeoutCommand = Truth(c.timeoutCommand);
    EXPECT_EQ(watch.ChooseExitLevel(c.result), c.level);
    std::vector<KeyCell> expected;
    // An injected command replaces what was waiting: "DIR  " leaves D, I, R and 13, without the z.
    if (*c.injected == '\0') {
      expected.push_back('z');  // untouched
    } else {
      for (const char* p = c.injected; *p != '\0'; ++p)
        expected.push_back(static_cast<unsigned char>(*p));
    }
    EXPECT_EQ(pc.WaitingKeys(), expected);
  }
}

TEST(ExitLevel, AnEmptyFoundCommandInjectsALoneCarriageReturn) {
  SimulatedPc pc;
  Runtime runtime(pc);
  Watch watch(runtime);
  watch.Settings().HasFoundCommand = kTrue;
  EXPECT_EQ(watch.ChooseExitLevel(WaitResult{kTrue, kFalse, kFalse}), 3);
  EXPECT_EQ(pc.WaitingKeys(), std::vector<KeyCell>{13});
}

TEST(FinishWatch, RestoresColoursAndRecordsTheLevel) {
  SimulatedPc pc;
  Runtime runtime(pc);
  Watch watch(runtime);
  // Attribute 0x3E, so the 0x07 below proves a reset.
  runtime.console.SetColors(14, 3);
  EXPECT_EQ(RunToExit(pc, [&] { watch.FinishWatch(3); }), 3);
  EXPECT_EQ(runtime.console.CurrentAttribute(), 0x07);
  EXPECT_EQ(pc.cursor, (CursorPosition{18, 1}));
}

}  // namespace
}  // namespace tolvar
