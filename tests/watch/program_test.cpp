// The whole program on the simulated PC, as a script meets it: a command
// tail in, a screen and an exit level out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "watch/watch.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kSecond = 1'000'000;

int RunProgram(SimulatedPc& pc, const std::string& tail) {
  pc.commandLine = tail;
  return RunToExit(pc, [&] { RunTolvar(pc); });
}

std::string TextAt(const SimulatedPc& pc, int row, int column, int length) {
  return pc.RowText(row).substr(column - 1, length);
}

std::vector<KeyCell> KeysOf(const std::string& text) {
  std::vector<KeyCell> keys;
  for (unsigned char c : text) keys.push_back(c);
  return keys;
}

TEST(Program, AnEmptyTailDrawsTheWindowAndEndsWithZero) {
  for (const char* tail : {"", "   "}) {
    SimulatedPc pc;
    EXPECT_EQ(RunProgram(pc, tail), 0);
    EXPECT_EQ(pc.CharAt(7, 8), 201);  // ╔
    EXPECT_EQ(pc.CharAt(7, 10), 181);
    EXPECT_EQ(TextAt(pc, 7, 11, 10), "Tolvar 1.0");
    EXPECT_EQ(pc.CharAt(7, 21), 198);
    EXPECT_EQ(TextAt(pc, 16, 47, 25), "Tolvar by the Tolvar team");
    EXPECT_EQ(pc.AttributeAt(16, 47), 0x3E);
    EXPECT_EQ(TextAt(pc, 15, 26, 14), "Free Memory - ");
    EXPECT_NE(pc.RowText(15).find(" bytes"), std::string::npos);
    EXPECT_EQ(pc.AttributeAt(15, 26), 0x3F);
    EXPECT_EQ(pc.AttributeAt(18, 6), 0x01);  // the shadow
    EXPECT_EQ(pc.cursor, (CursorPosition{18, 1}));
  }
}

TEST(Program, NoFileSwitchEndsWithFourAndNoWaitLines) {
  SimulatedPc pc;
  EXPECT_EQ(RunProgram(pc, "/D:5"), 4);
  EXPECT_EQ(pc.RowText(11).find("Testing every"), std::string::npos);
  EXPECT_EQ(TextAt(pc, 9, 22, 34), std::string(34, ' '));
}

TEST(Program, ATailWithoutSlashEndsWithFour) {
  SimulatedPc pc;
  EXPECT_EQ(RunProgram(pc, "REPORT.TXT"), 4);
}

TEST(Program, AFilePresentAtStartIsFoundWithoutAPause) {
  SimulatedPc startOnly;
  RunProgram(startOnly, "");
  SimulatedPc pc;
  pc.disk.AddFile("REPORT.TXT");
  EXPECT_EQ(RunProgram(pc, "/F:REPORT.TXT"), 3);
  EXPECT_EQ(pc.tickWaits, startOnly.tickWaits);
  EXPECT_TRUE(pc.WaitingKeys().empty());
}

TEST(Program, WithSettlingAFileStillBeingWrittenIsNotTakenYet) {
  struct Case {
    const char* settle;        // nullptr: not set
    std::uint64_t foundAfter;  // seconds; the upload grows until 40 s
  };
  const Case cases[] = {
      {nullptr, 20},  // found as soon as its name appears
      {"0", 20},
      // Seen unchanged from the test at about 40 s on; tests come every
      // 180 ticks, just under 10 s, so 20 s have passed only at about 70 s.
      {"15", 60},
      {"20", 70},
      {"25", 70},
      {"30", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settle == nullptr ? "(not set)" : c.settle);
    SimulatedPc pc;
    if (c.settle != nullptr) pc.hostSettings["TOLVAR_SETTLE"] = c.settle;
    pc.ScheduleAt(15 * kSecond, [&] { pc.disk.AddFile("UPLOAD.BIN", 1000); });
    for (std::uint64_t at = 25; at <= 35; at += 10) {
      pc.ScheduleAt(at * kSecond, [&pc, at] { pc.disk.WriteFile("UPLOAD.BIN", at * 1000); });
    }
    EXPECT_EQ(RunProgram(pc, "/F:UPLOAD.BIN /R:PROCESS /D:10"), 3);
    EXPECT_EQ(pc.WaitingKeys(), KeysOf("PROCESS\r"));
    // Tests run just under every 10 s (180 ticks) after the start-up.
    EXPECT_GT(pc.now, (c.foundAfter - 10) * kSecond);
    EXPECT_LT(pc.now, (c.foundAfter + 1) * kSecond);
  }
}

TEST(Program, TheTypicalRunFindsTheFileAndLeavesItsCommand) {
  SimulatedPc pc;
  pc.ScheduleAt(60 * kSecond, [&] { pc.disk.AddFile("REPORT.TXT"); });
  EXPECT_EQ(RunProgram(pc, "/F:REPORT.TXT /R:DIR /D:10"), 3);
  EXPECT_EQ(TextAt(pc, 11, 22, 35), "Testing every 10 seconds for file -");
  EXPECT_EQ(TextAt(pc, 13, 34, 10), "REPORT.TXT");
  EXPECT_EQ(pc.AttributeAt(13, 34), 0x30);
  EXPECT_EQ(TextAt(pc, 9, 22, 10).size(), 10u);
  EXPECT_EQ(TextAt(pc, 9, 32, 16), std::string(16, ' '));
  EXPECT_EQ(pc.AttributeAt(9, 22), 0x3F);
  EXPECT_EQ(pc.WaitingKeys(), KeysOf("DIR\r"));
  // Found at the first test after the file appeared, one interval at most later.
  EXPECT_GT(pc.now, 60 * kSecond);
  EXPECT_LT(pc.now, 71 * kSecond);
}

TEST(Program, AKeyEndsThePauseAtOnceAndRunsNothing) {
  // Pressed before the start, during the first pause and deep into a later one.
  for (const std::uint64_t at : {std::uint64_t{0}, 10 * kSecond, 95 * kSecond}) {
    SCOPED_TRACE(at);
    SimulatedPc pc;
    pc.PressKeyAt(at, KeyPress{'q', 0});
    EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT /R:DIR /C:DIR /M:5"), 1);
    EXPECT_TRUE(pc.WaitingKeys().empty());
    EXPECT_EQ(TextAt(pc, 11, 22, 13), "Testing every");
    // Seen at the moment it came (or when the first pause began), not 30 s later.
    EXPECT_GE(pc.now, at);
    EXPECT_LT(pc.now, std::max(at, 2 * kSecond) + kSecond / 10);
    EXPECT_EQ(pc.inputWakes, 1);
  }
}

TEST(Program, AKeyAndTheFileAtOnceEndWithTheKeyAsTheCheckComesFirst) {
  SimulatedPc pc;
  pc.PressKeyAt(10 * kSecond, KeyPress{'q', 0});
  pc.ScheduleAt(10 * kSecond, [&] { pc.disk.AddFile("report.txt"); });
  EXPECT_EQ(RunProgram(pc, "/F:report.txt"), 1);
}

TEST(Program, AOneMinuteLimitEndsAtTheThirdCheck) {
  for (const bool withCommand : {false, true}) {
    SimulatedPc pc;
    const std::string tail = withCommand ? "/F:NEVER.TXT /M:1 /C:ECHO LATE" : "/F:NEVER.TXT /M:1";
    EXPECT_EQ(RunProgram(pc, tail), 2);
    EXPECT_GT(pc.now, 88 * kSecond);
    EXPECT_LT(pc.now, 91 * kSecond);
    EXPECT_EQ(pc.WaitingKeys(), withCommand ? KeysOf("ECHO LATE\r") : std::vector<KeyCell>{});
  }
}

// Minutes are rounded, halves to even: half a minute is no limit at all.
TEST(Program, AMaxMinutesThatRoundsToZeroSetsNoLimit) {
  struct Case {
    const char* tail;
    int level;
  };
  for (const Case& c : {Case{"/F:NEVER.TXT /M:0.5", 1}, Case{"/F:NEVER.TXT /M:0.51", 2},
                        Case{"/F:NEVER.TXT /M:0", 1}, Case{"/F:NEVER.TXT /M:-3", 1}}) {
    SimulatedPc pc;
    pc.PressKeyAt(10 * 60 * kSecond, {'k', 0x25});
    EXPECT_EQ(RunProgram(pc, c.tail), c.level) << c.tail;
  }
}

// A PC whose wall clock reads exactly 09:00:00.00 when the program first asks
// for it, which is when "/M:" notes the start of the wait.
class WaitStartsOnTheSecond : public SimulatedPc {
 public:
  WallTime LocalTime() override {
    if (!started_) {
      started_ = true;
      SetWallTime({2026, 12, 22, 9, 0, 0, 0});
    }
    return SimulatedPc::LocalTime();
  }

 private:
  bool started_ = false;
};

// A pause of 61 x 18 ticks lasts 60.3 seconds: the first check finds exactly
// 60 whole seconds, which is not more than one minute, so only the second
// check ends the wait.
TEST(Program, ExactlyTheLimitInWholeSecondsDoesNotEndTheWait) {
  WaitStartsOnTheSecond pc;
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT /M:1 /D:61"), 2);
  // Two pauses after the start of the wait: 09:02:00.6, not 09:01:00.3.
  const WallTime end = pc.LocalTime();
  EXPECT_EQ(end.minute, 2);
  EXPECT_EQ(end.second, 0);
}

TEST(Program, TheTimeLimitHoldsAcrossMidnight) {
  SimulatedPc pc;
  pc.wallStart = {2026, 12, 31, 23, 59, 40, 0};
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT /M:1"), 2);
  EXPECT_GT(pc.now, 88 * kSecond);
  EXPECT_LT(pc.now, 91 * kSecond);
}

TEST(Program, ACommandTooLongForTheTypeAheadIsNotInjected) {
  SimulatedPc pc;
  pc.disk.AddFile("REPORT.TXT");
  EXPECT_EQ(RunProgram(pc, "/F:REPORT.TXT /R:COPY REPORT.TXT A:"), 3);
  EXPECT_TRUE(pc.WaitingKeys().empty());
}

TEST(Program, TheCursorEndsBelowTheWindowOrWhereItWas) {
  struct Case {
    CursorPosition start;
    CursorPosition end;
  };
  const Case cases[] = {
      {{5, 1}, {18, 1}}, {{17, 3}, {18, 3}}, {{23, 7}, {23, 7}}, {{18, 40}, {18, 40}}};
  for (const Case& c : cases) {
    SimulatedPc pc;
    pc.cursor = c.start;
    EXPECT_EQ(RunProgram(pc, "/D:5"), 4);
    EXPECT_EQ(pc.cursor, c.end);
  }
}

TEST(Program, AnEmptyRedirectedInputEndsAtTheFirstKeyCheck) {
  SimulatedPc pc;
  pc.inputIsConsole = false;
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT /M:1"), 0);
  EXPECT_EQ(TextAt(pc, 11, 22, 13), "Testing every");
  // The ordinary end at once: the cursor is not moved below the window.
  EXPECT_EQ(pc.cursor.row, 9);
}

TEST(Program, AnEmptyRedirectedInputIsToldAtTheEnd) {
  SimulatedPc pc;
  pc.inputIsConsole = false;
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT"), 0);
  ASSERT_EQ(pc.toldLines.size(), 1u);
  EXPECT_TRUE(pc.toldLines[0].starts_with("tolvar: standard input ended the wait (level 0);"));
}

// The cut command is what runs; the run tells what was kept of it.
TEST(Program, ACommandCutAtASlashRunsAsCutAndIsTold) {
  SimulatedPc pc;
  pc.hostSettings["TOLVAR_DELIVERY"] = "run";
  pc.disk.AddFile("X");
  EXPECT_EQ(RunProgram(pc, "/F:X /R:echo found >>/tmp/x.log"), 3);
  EXPECT_EQ(pc.ranCommands, std::vector<std::string>{"echo found >"});
  EXPECT_EQ(pc.toldLines,
            std::vector<std::string>{
                "tolvar: the /R: command was cut at a \"/\", leaving \"echo found >\"; "
                "put a command with a \"/\" in a script\n"});
}

TEST(Program, ARedirectedByteEndsTheWaitAsAKey) {
  SimulatedPc pc;
  pc.inputIsConsole = false;
  pc.input = "y";
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT"), 1);
}

TEST(Program, ARedirectedByteArrivingLaterEndsThePauseAtOnce) {
  SimulatedPc pc;
  pc.inputIsConsole = false;
  pc.inputStaysOpen = true;
  pc.ScheduleAt(40 * kSecond, [&] { pc.input += "y"; });
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT"), 1);
  EXPECT_LT(pc.now, 40 * kSecond + kSecond / 10);
}

TEST(Program, ANameTooLongToCentreStopsBeforeTheFirstTest) {
  SimulatedPc pc;
  EXPECT_EQ(RunProgram(pc, "/F:" + std::string(77, 'A')), 255);
  EXPECT_EQ(pc.output.find("\r\nIllegal function call in module TOLVAR   at address "), 0u);
  EXPECT_NE(pc.output.find("Hit any key to return to system"), std::string::npos);
  EXPECT_EQ(pc.disk.lookupCalls, 0);
}

// A host that took the tail as code page 437: one cell and one counted
// character for "É" (0x90), centred so, while the file search asks the
// system for the name in its own UTF-8 spelling.
TEST(Program, ANameInCodePage437IsShownAndCountedByCharactersAndFoundInUtf8) {
  SimulatedPc pc;
  pc.disk.naming.textsAreCodePage437 = true;
  pc.disk.AddFile("caf\u00E9.txt");
  EXPECT_EQ(RunProgram(pc, "/F:CAF\x90.TXT /M:1"), 3);
  EXPECT_EQ(TextAt(pc, 13, 34, 10), " CAF\x90.TXT ");  // (78 - 8) / 2
}

TEST(Program, ANameOf77CharactersBeyondAsciiIsTooLongToCentreAndOf76IsNot) {
  for (const std::size_t length : {76u, 77u}) {
    SCOPED_TRACE(length);
    SimulatedPc pc;
    pc.disk.naming.textsAreCodePage437 = true;
    pc.PressKeyAt(0, KeyPress{'q', 0});
    EXPECT_EQ(RunProgram(pc, "/F:" + std::string(length, '\x90')), length == 76 ? 1 : 255);
  }
}

// The report and the prompt start at the console cursor, below the interval
// line, and show in the colours already there: the window's yellow on cyan,
// the shadow's blue on black beside it, the untouched screen left of that.
TEST(Program, TheReportShowsOnTheScreenInTheColoursAlreadyThere) {
  SimulatedPc pc;
  EXPECT_EQ(RunProgram(pc, "/F:" + std::string(77, 'A')), 255);
  const std::string report = "Illegal function call in module TOLVAR   at address ";
  const std::string prompt = "Hit any key to return to system";
  EXPECT_EQ(TextAt(pc, 12, 1, static_cast<int>(report.size())), report);
  EXPECT_EQ(TextAt(pc, 14, 1, static_cast<int>(prompt.size())), prompt);
  for (const int row : {12, 14}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(pc.AttributeAt(row, 5), 0x00);
    EXPECT_EQ(pc.AttributeAt(row, 6), 0x01);
    EXPECT_EQ(pc.AttributeAt(row, 7), 0x01);
    EXPECT_EQ(pc.AttributeAt(row, 8), 0x3E);
    EXPECT_EQ(pc.AttributeAt(row, 31), 0x3E);
  }
  // The frame's right edge beyond the report line is left as drawn.
  EXPECT_EQ(pc.CharAt(12, 72), 186);
  EXPECT_EQ(pc.cursor, (CursorPosition{15, 1}));
}

TEST(Program, RunTimeErrorsEndWith255AndTheirReport) {
  struct Case {
    const char* tail;
    const char* message;
  };
  const Case cases[] = {
      {"/F:X /D:40000", "Overflow"},
      {"/1 /2 /3 /4 /5 /6 /7 /8 /F:X", "Subscript out of range"},
      {"/F:X /D:1.5%", "Type mismatch"},
  };
  for (const Case& c : cases) {
    SimulatedPc pc;
    pc.outputIsConsole = false;  // redirected: the report, no prompt
    EXPECT_EQ(RunProgram(pc, c.tail), 255) << c.tail;
    // The console's own lines went to the redirected output first.
    EXPECT_NE(pc.output.find("Free Memory -"), std::string::npos);
    EXPECT_NE(pc.output.find(std::string("\r\n") + c.message + " in module TOLVAR   at address "),
              std::string::npos)
        << pc.output;
    EXPECT_EQ(pc.output.find("Hit any key"), std::string::npos);
    EXPECT_EQ(pc.keyWaits, 0);
  }
}

TEST(Program, AZeroIntervalTestsWithoutPausing) {
  SimulatedPc startOnly;
  RunProgram(startOnly, "");
  SimulatedPc pc;
  pc.PressKey(KeyPress{' ', 0});
  EXPECT_EQ(RunProgram(pc, "/F:NEVER.TXT /D:0"), 1);
  EXPECT_EQ(pc.tickWaits, startOnly.tickWaits);
}

}  // namespace
}  // namespace tolvar

namespace tolvar {
namespace {

TEST(Program, AWallClockJumpDoesNotStretchOrCutThePauses) {
  // The pauses count ticks of the monotonic clock; only the time-out reads the wall clock.
  SimulatedPc steady;
  steady.ScheduleAt(45 * kSecond, [&] { steady.disk.AddFile("FLAG.TXT"); });
  RunProgram(steady, "/F:FLAG.TXT /D:10");
  for (const int hour : {3, 22}) {
    SimulatedPc pc;
    pc.ScheduleAt(15 * kSecond, [&pc, hour] { pc.SetWallTime({2026, 12, 22, hour, 0, 0, 0}); });
    pc.ScheduleAt(45 * kSecond, [&] { pc.disk.AddFile("FLAG.TXT"); });
    EXPECT_EQ(RunProgram(pc, "/F:FLAG.TXT /D:10"), 3);
    EXPECT_EQ(pc.now, steady.now);
    EXPECT_EQ(pc.tickWaits, steady.tickWaits);
  }
}

TEST(Program, TheWatchedDirectoryMayVanishAndReturn) {
  SimulatedPc pc;
  pc.disk.AddDirectory("inbox");
  pc.ScheduleAt(20 * kSecond, [&] { pc.disk.files.erase("inbox"); });
  pc.ScheduleAt(40 * kSecond, [&] {
    pc.disk.AddDirectory("Inbox");
    pc.disk.AddFile("Inbox/Done.flg");
  });
  EXPECT_EQ(RunProgram(pc, "/F:INBOX\\DONE.FLG /D:10"), 3);
  EXPECT_GT(pc.now, 40 * kSecond);
}

}  // namespace
}  // namespace tolvar
