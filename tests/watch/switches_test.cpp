/*
 * Checks how a command tail is cut at each "/" into numbered slots, how the slots are turned into
 * watch settings, and which cut values are told to the user. Tables of tails drive most tests:
 * each row gets its own simulated machine and runtime, and the results are compared with values
 * written out in full. Cutting always comes first, since both applying and telling work on the
 * finished slots. Tails that must stop the program run inside RunToExit, which hands back the exit
 * code so that the test can go on.
 */
#include "watch/switches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace tolvar {
namespace {

// Plain copies of the settings, so they outlive the WatchSettings local to ApplyTail. Member order
// matters, because both ApplyTail and the case tables fill this by position.
struct Applied {
  std::string watchFile;
  bool hasWatchFile = false;
  std::string foundCommand;
  std::string timeoutCommand;
  Int16 interval = 30;
  Int32 maxMinutes = 0;
};

struct SwitchCase {
  const char* tail;
  Applied expected;
};

// Cuts and applies one tail against new settings, so nothing carries over from an earlier call. An
// error in either step ends the run before a result exists, which is why the failing tails call
// this inside RunToExit.
Applied ApplyTail(SimulatedPc& pc, Runtime& runtime, const std::string& tail) {
  WatchSettings settings(runtime.strings);
  ApplySwitches(CutCommandTail(Text(runtime.strings, tail)), settings, pc);
  return {std::string(settings.WatchFile.Bytes()),
          settings.HasWatchFile == kTrue,
          std::string(settings.FoundCommand.Bytes()),
          std::string(settings.TimeoutCommand.Bytes()),
          settings.IntervalSeconds,
          settings.MaxMinutes};
}

TEST(Switches, TailsFillTheSettings) {
  // Numbers with a half go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 0.5 minutes gives
  // 0 while 0.51 gives 1. An empty or non-numeric /D: gives 0, not the 30 that stands when no /D:
  // is present. "/F:" counts as a watch file with an empty name, but "/F" without the colon
  // matches nothing. When a switch is repeated, the last one wins.
  const SwitchCase cases[] = {
      {"/F:REPORT.TXT /R:COPY REPORT.TXT A: /D:10",
       {"REPORT.TXT", true, "COPY REPORT.TXT A:", "", 10, 0}},
      // The character in front of each following "/" is dropped.
      {"/F:A.TXT/D:5", {"A.TX", true, "", "", 5, 0}},
      {"/F:A.TXT   /D:5", {"A.TXT  ", true, "", "", 5, 0}},
      // Keys in either case; values as typed.
      {"/f:a.txt", {"a.txt", true, "", "", 30, 0}},
      {"/f:Report.txt /r:cp Report.txt /backup /d:7",
       {"Report.txt", true, "cp Report.txt", "", 7, 0}},
      {"NOW /F:X.DAT", {"X.DAT", true, "", "", 30, 0}},
      {"//F:X", {"X", true, "", "", 30, 0}},
      {"/R:DIR /W /F:X", {"X", true, "DIR", "", 30, 0}},
      {"/F:A /F:B", {"B", true, "", "", 30, 0}},
      {"/C:ECHO LATE /F:B", {"B", true, "", "ECHO LATE", 30, 0}},
      {"/F", {"", false, "", "", 30, 0}},
      {"/X:1 /W", {"", false, "", "", 30, 0}},
      {"/F:", {"", true, "", "", 30, 0}},
      {"REPORT.TXT", {"", false, "", "", 30, 0}},
      {"/D:2.5", {"", false, "", "", 2, 0}},
      {"/D:3.5", {"", false, "", "", 4, 0}},
      {"/D:-5", {"", false, "", "", -5, 0}},
      {"/D:ABC", {"", false, "", "", 0, 0}},
      {"/D:", {"", false, "", "", 0, 0}},
      {"/D:32767", {"", false, "", "", 32767, 0}},
      {"/M:1.5", {"", false, "", "", 30, 2}},
      {"/M:0.5", {"", false, "", "", 30, 0}},
      {"/M:0.51", {"", false, "", "", 30, 1}},
      {"/M:2147483647", {"", false, "", "", 30, 2147483647}},
      // Eight "/" with nothing between them but the dropped characters.
      {"/A/B/C/D/E/F/G/F:H", {"H", true, "", "", 30, 0}},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.tail);
    SimulatedPc pc;
    Runtime runtime(pc);
    const Applied got = ApplyTail(pc, runtime, c.tail);
    EXPECT_EQ(got.watchFile, c.expected.watchFile);
    EXPECT_EQ(got.hasWatchFile, c.expected.hasWatchFile);
    EXPECT_EQ(got.foundCommand, c.expected.foundCommand);
    EXPECT_EQ(got.timeoutCommand, c.expected.timeoutCommand);
    EXPECT_EQ(got.interval, c.expected.interval);
    EXPECT_EQ(got.maxMinutes, c.expected.maxMinutes);
  }
}

// What a run tells at its end when the tail has been applied.
std::vector<std::string> ToldForTail(const std::string& tail) {
  SimulatedPc pc;
  Runtime runtime(pc);
  const TextTable slots = CutCommandTail(Text(runtime.strings, tail));
  TellCutValues(slots, pc);
  // Telling only notes the lines; they come out when the program ends, so the list must still be
  // empty here and is read after the exit below.
  EXPECT_TRUE(pc.toldLines.empty()) << "told before the end";
  RunToExit(pc, [&] { pc.Terminate(0); });
  return pc.toldLines;
}

std::string CommandCut(const char* key, const char* kept) {
  return std::string("tolvar: the ") + key + " command was cut at a \"/\", leaving \"" + kept +
         "\"; put a command with a \"/\" in a script\n";
}

std::string NameCut(const char* kept) {
  return std::string("tolvar: the /F: name was cut at a \"/\", leaving \"") + kept +
         "\"; \"\\\" separates directories\n";
}

struct CutCase {
  const char* tail;
  std::vector<std::string> told;
};

TEST(Switches, AValueFollowedBySlotsOfNoSwitchIsToldWithWhatItKept) {
  // The slot right after the value decides: in "/R:DIR /W /F:X" the /W makes DIR count as cut,
  // although a known switch comes later. In "/R:a/b /R:c /F:X" the first value is cut, but /R:c
  // replaces it, so nothing is told. For "./import.sh" the dropped character is the dot, which
  // leaves an empty command.
  const CutCase cases[] = {
      {"/F:*.CSV /R:echo found >>/tmp/x.log", {CommandCut("/R:", "echo found >")}},
      {"/F:X /R:./import.sh", {CommandCut("/R:", "")}},
      {"/F:X /C:cp a /backup /D:5", {CommandCut("/C:", "cp a")}},
      {"/F:dir/file.txt", {NameCut("di")}},
      {"/R:DIR /W /F:X", {CommandCut("/R:", "DIR")}},
      // A switch, known or not, is a slot of no switch unless the table has it.
      {"/F:X /R:echo hi /X:1", {CommandCut("/R:", "echo hi")}},
      // Two adjacent "/" make an empty slot, which matches no switch.
      {"/R:ab//F:X", {CommandCut("/R:", "a")}},
      {"/F:X /R:x /", {CommandCut("/R:", "x")}},
      // As stored: trailing blanks kept, the key as the table spells it.
      {"/F:X /r:echo a   /x", {CommandCut("/R:", "echo a  ")}},
      {"/R:x /C:cp a /b /F:in/x", {CommandCut("/C:", "cp a"), NameCut("i")}},
      {"/1 /2 /3 /4 /5 /6 /R:a /b", {CommandCut("/R:", "a")}},
      // Nothing was cut where a switch follows, nothing is after, or the
      // cut value is not the one that applies.
      {"/F:REPORT.TXT /R:COPY REPORT.TXT A: /D:10", {}},
      {"/F:A.TXT/D:5", {}},
      {"/1 /2 /3 /4 /5 /6 /7 /R:a", {}},
      {"/X /F:A /W", {NameCut("A")}},
      {"/X /F:A", {}},
      {"/R:a/b /R:c /F:X", {}},
      {"/R:c /R:ab/x", {CommandCut("/R:", "a")}},
      {"NOW /F:X.DAT", {}},
      {"REPORT.TXT /R:", {}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(ToldForTail(c.tail), c.told);
  }
}

// Telling leaves the rules alone: the value stays what the cut left.
TEST(Switches, ACutValueKeepsWhatTheRulesGiveIt) {
  SimulatedPc pc;
  Runtime runtime(pc);
  const Applied got = ApplyTail(pc, runtime, "/F:X /R:echo found >>/tmp/x.log");
  EXPECT_EQ(got.foundCommand, "echo found >");
  EXPECT_EQ(got.watchFile, "X");
}

TEST(Switches, EightSlotsAreTheMost) {
  SimulatedPc pc;
  Runtime runtime(pc);
  const TextTable slots = CutCommandTail(Text(runtime.strings, "/1 /2 /3 /4 /5 /6 /7 /F:X"));
  // Slots count from 1, and slot 0 stays empty. The last slot runs to the end of the tail, so it
  // loses no character.
  EXPECT_EQ(slots.At(8).Bytes(), "/F:X");
  EXPECT_EQ(slots.At(1).Bytes(), "/1");
  EXPECT_EQ(slots.At(0).Bytes(), "");
}

struct FailingTail {
  const char* tail;
  const char* message;
};

TEST(Switches, BadTailsStopWithTheirMessage) {
  // The limits are those of the target integer: /D: takes 32767 but stops at 32768, and /M: holds
  // 2147483647 but not 3000000000.
  const FailingTail cases[] = {
      {"/1 /2 /3 /4 /5 /6 /7 /8 /F:X", "Subscript out of range"},
      {"/D:32768", "Overflow"},
      {"/D:40000", "Overflow"},
      {"/D:-32769", "Overflow"},
      {"/M:3000000000", "Overflow"},
      {"/D:1.5%", "Type mismatch"},
  };
  for (const FailingTail& c : cases) {
    SCOPED_TRACE(c.tail);
    SimulatedPc pc;
    Runtime runtime(pc);
    EXPECT_EQ(RunToExit(pc, [&] { ApplyTail(pc, runtime, c.tail); }), 255);
    // Searched for rather than compared whole, because an address follows the message.
    EXPECT_NE(pc.output.find(std::string("\r\n") + c.message + " in module TOLVAR   at address "),
              std::string::npos)
        << pc.output;
  }
}

TEST(Switches, NinthSlashStopsBeforeAnySwitchIsApplied) {
  SimulatedPc pc;
  Runtime runtime(pc);
  WatchSettings settings(runtime.strings);
  const Text tail(runtime.strings, "/F:A /2 /3 /4 /5 /6 /7 /8 /9");
  // The cut is an argument of ApplySwitches and so finishes first: the ninth "/" stops it while
  // the /F:A of slot 1 is still unapplied.
  EXPECT_EQ(RunToExit(pc, [&] { ApplySwitches(CutCommandTail(tail), settings, pc); }), 255);
  EXPECT_EQ(settings.HasWatchFile, kFalse);
}

TEST(Switches, EachMaxMinutesReadsTheClockAgain) {
  SimulatedPc pc;
  pc.wallStart = {2026, 12, 22, 10, 0, 0, 0};
  Runtime runtime(pc);
  WatchSettings settings(runtime.strings);
  ApplySwitches(CutCommandTail(Text(runtime.strings, "/M:5")), settings, pc);
  // Seconds since midnight: 10 hours times 3600. Advancing 90,000,000 microseconds adds 90, hence
  // 36090 below.
  EXPECT_EQ(settings.WaitStart, 36000);
  pc.Advance(90'000'000);
  ApplySwitches(CutCommandTail(Text(runtime.strings, "/M:5 /M:6")), settings, pc);
  EXPECT_EQ(settings.MaxMinutes, 6);
  EXPECT_EQ(settings.WaitStart, 36090);
}

TEST(Switches, WithoutMaxMinutesNoTimeOutIsSet) {
  SimulatedPc pc;
  Runtime runtime(pc);
  WatchSettings settings(runtime.strings);
  ApplySwitches(CutCommandTail(Text(runtime.strings, "/F:X /D:5")), settings, pc);
  EXPECT_EQ(settings.MaxMinutes, 0);
  // Only /M: sets the start of the wait; /F: and /D: leave it at zero.
  EXPECT_EQ(settings.WaitStart, 0);
}

}  // namespace
}  // namespace tolvar
