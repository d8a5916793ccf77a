// What both real hosts take from their common base: where standard output
// goes, in which letters, how a failure of it is told, the line a command
// run at the end starts on, the tick clock on the host's nanoseconds, and
// the screen shown before every operation that stands still.
#include "platform/real_pc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/tick_arithmetic.h"

namespace tolvar {
namespace {

// A real PC whose host parts are a clock set by the test, a flag for the
// shown screen, a recorded standard output and a log of the host's steps;
// the rest is never called.
class RecordingPc : public RealPc {
 public:
  RecordingPc(std::string tail, bool outputIsConsole)
      : RealPc(std::move(tail), true, outputIsConsole) {}

  std::uint64_t clock = 0;
  bool shown = true;
  std::string written;
  std::optional<std::string> failure;  // the answer of every write
  std::vector<std::string> steps;      // the host's hooks, in the order called
  struct Ended {};                     // what EndRun throws in place of ending

  using RealPc::EndOpenLine;
  using RealPc::PauseEnd;

  WallTime LocalTime() override { return {}; }
  void DiscardKeyboard() override {}
  bool KeyCanBeAwaited() override { return false; }
  bool ListDirectory(const std::string&, const std::function<bool(std::string_view)>&) override {
    return false;
  }
  PathStatus StatusOf(const std::string&) override { return {}; }
  FileTime FileClock() override { return {}; }
  std::optional<std::string> HostSetting(const std::string&) override { return std::nullopt; }

 private:
  std::uint64_t ClockNanoseconds() override { return clock; }
  bool ScreenShown() override { return shown; }
  std::optional<std::string> WriteStandardOutput(std::string_view bytes) override {
    written.append(bytes);
    return failure;
  }
  void Paint() override { steps.emplace_back("paint"); }
  std::uint8_t AwaitTickChange(std::uint8_t, std::uint32_t) override {
    steps.emplace_back("tick");
    return 0;
  }
  std::uint8_t AwaitTickChangeOrInput(std::uint8_t, std::uint32_t) override {
    steps.emplace_back("tick or input");
    return 0;
  }
  void SleepFor(std::uint64_t) override { steps.emplace_back("sleep"); }
  std::optional<KeyPress> TakeKey() override {
    steps.emplace_back("take key");
    return std::nullopt;
  }
  KeyPress AwaitKey() override {
    steps.emplace_back("await key");
    return {};
  }
  int TakeInputByte() override {
    steps.emplace_back("input byte");
    return kEndOfInput;
  }
  void RingBell() override { steps.emplace_back("bell"); }
  [[noreturn]] void EndRun(int) override {
    steps.emplace_back("end");
    throw Ended{};
  }
  void PlaceCursorForTheEnd() override { steps.emplace_back("cursor for the end"); }
  void ScrollShown(int, int, std::uint8_t) override { steps.emplace_back("scroll"); }
};

using Steps = std::vector<std::string>;

// What a writer stored is seen before the program stands still: every
// operation that pauses, reads a key or input, rings or ends paints first,
// and paints once. One that forgot would leave its stage of the window unseen.
TEST(RealPcScreen, EveryOperationThatStandsStillShowsTheScreenFirst) {
  struct Case {
    const char* name;
    std::function<void(RealPc&)> operation;
    Steps steps;
  };
  const Case cases[] = {
      {"a pause", [](RealPc& pc) { pc.WaitTickChange(0, 1); }, {"paint", "tick"}},
      {"a pause that input ends",
       [](RealPc& pc) { pc.WaitTickChangeOrInput(0, 1); },
       {"paint", "tick or input"}},
      {"a sleep", [](RealPc& pc) { pc.SleepMicroseconds(1); }, {"paint", "sleep"}},
      {"a key check", [](RealPc& pc) { pc.ReadKeyboard(); }, {"paint", "take key"}},
      {"a wait for a key", [](RealPc& pc) { pc.WaitKeyboard(); }, {"paint", "await key"}},
      {"a byte of redirected input",
       [](RealPc& pc) { pc.ReadInputByte(); },
       {"paint", "input byte"}},
      {"the bell", [](RealPc& pc) { pc.Bell(); }, {"paint", "bell"}},
      {"the end", [](RealPc& pc) { pc.Terminate(0); }, {"cursor for the end", "paint", "end"}},
  };
  for (const Case& c : cases) {
    RecordingPc pc("", true);
    try {
      c.operation(pc);
    } catch (const RecordingPc::Ended&) {
    }
    EXPECT_EQ(pc.steps, c.steps) << c.name;
  }
}

// Writing, moving the cursor and asking stand nowhere: nothing is painted
// for them, so a run of writes goes out in one paint.
TEST(RealPcScreen, WritesAndQuestionsPaintNothing) {
  RecordingPc pc("", false);
  pc.WriteScreen(0, 'A');
  pc.SetHardwareCursor({2, 3});
  pc.WriteOutput("x");
  pc.TickByte();
  pc.DiscardKeyboard();
  pc.ReplaceTypeAhead({});
  EXPECT_EQ(pc.steps, Steps{});
}

// The image scrolls first, and the host then scrolls what it shows.
TEST(RealPcScreen, AScrollMovesTheImageAndThenWhatTheHostShows) {
  RecordingPc pc("", false);
  pc.WriteScreen(2 * 80 * 2, 'B');  // row 3, column 1
  pc.ScrollUp(1, 25, 0x07);
  EXPECT_EQ(pc.ReadScreen(1 * 80 * 2), 'B');
  EXPECT_EQ(pc.steps, Steps{"scroll"});
}

struct OutputCase {
  const char* name;
  bool outputIsConsole;
  bool shown;
  bool onScreen;
};

TEST(RealPcOutput, JoinsTheScreenOnlyWhenItIsTheConsoleAndTheScreenShows) {
  const OutputCase cases[] = {
      {"the console, shown", true, true, true},
      {"the console, nothing shown", true, false, false},
      {"redirected, the screen shown", false, true, false},
      {"redirected, nothing shown", false, false, false},
  };
  for (const OutputCase& c : cases) {
    RecordingPc pc("", c.outputIsConsole);
    pc.shown = c.shown;
    pc.WriteOutput("Hi");
    EXPECT_EQ(pc.written, c.onScreen ? "" : "Hi") << c.name;
    // Offsets 0 and 2 are the characters of the first two cells, with an attribute byte between
    // them. Output that went elsewhere leaves them 0.
    EXPECT_EQ(pc.ReadScreen(0), c.onScreen ? 'H' : 0) << c.name;
    EXPECT_EQ(pc.ReadScreen(2), c.onScreen ? 'i' : 0) << c.name;
  }
}

struct TailCase {
  const char* name;
  std::string tail;
  std::string commandLine;
  bool codePage437;
  std::string outputOfA4;  // what byte 0x84 becomes on redirected output
};

// The tail arrives in UTF-8 and is turned into code page 437 if every letter exists there: C3 A4
// becomes 84, and byte 84 written later goes out as C3 A4 again. The euro sign has no place in
// that code page, so the tail keeps its bytes and output passes through unchanged as well.
TEST(RealPcOutput, AlongsideATailInCodePage437IsWrittenInUtf8) {
  const TailCase cases[] = {
      {"ASCII", "/F:a.txt", "/F:a.txt", true, "\xC3\xA4"},
      {"letters code page 437 has", "R\xC3\xA4kna", "R\x84kna", true, "\xC3\xA4"},
      {"a letter it lacks: the bytes as given", "\xE2\x82\xAC", "\xE2\x82\xAC", false, "\x84"},
  };
  for (const TailCase& c : cases) {
    RecordingPc pc(c.tail, false);
    EXPECT_EQ(pc.CommandLine(), c.commandLine) << c.name;
    EXPECT_EQ(pc.TailIsCodePage437(), c.codePage437) << c.name;
    pc.WriteOutput("\x84");
    EXPECT_EQ(pc.written, c.outputOfA4) << c.name;
  }
}

// Both writes fail, yet the message appears once and the second text is still handed to the host.
TEST(RealPcOutput, AFailureIsToldOnceAndTheRunGoesOn) {
  RecordingPc pc("", false);
  pc.failure = "No space left on device";
  ::testing::internal::CaptureStderr();
  pc.WriteOutput("one\n");
  pc.WriteOutput("two\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tolvar: standard output not written: No space left on device\n");
  EXPECT_EQ(pc.written, "one\ntwo\n");
}

struct LineCase {
  const char* name;
  std::vector<std::string> writes;
  std::string ending;  // what EndOpenLine adds
};

// Whether a line is open depends on the last byte written, and only a line feed closes it. An
// empty write has no last byte, so the state before it stands.
TEST(RealPcOutput, ACommandAtTheEndStartsOnALineOfItsOwn) {
  const LineCase cases[] = {
      {"nothing written", {}, ""},
      {"a line left open", {"found"}, "\r\n"},
      {"a line ended", {"found\n"}, ""},
      {"ended, then opened again", {"found\n", "x"}, "\r\n"},
      {"an empty write leaves it as it was", {"found", ""}, "\r\n"},
      {"a carriage return ends no line", {"found\r"}, "\r\n"},
  };
  for (const LineCase& c : cases) {
    RecordingPc pc("", false);
    std::string before;
    for (const std::string& bytes : c.writes) {
      pc.WriteOutput(bytes);
      // Plain ASCII passes to redirected output unchanged, so the bytes given can be compared
      // directly with those recorded.
      before += bytes;
    }
    pc.EndOpenLine();
    pc.EndOpenLine();  // once closed, it stays closed
    EXPECT_EQ(pc.written, before + c.ending) << c.name;
  }
}

TEST(RealPcClock, TicksOnTheHostsNanosecondsAndTheirByteWraps) {
  RecordingPc pc("", false);
  // The first nanosecond of tick 261, whose low byte is 261 - 256 = 5.
  pc.clock = NanosecondsAtTick(256 + 5);
  EXPECT_EQ(pc.TickByte(), 5);
  // Offset 6C in the BIOS data area is the low byte of the tick counter, so it must agree with
  // TickByte.
  EXPECT_EQ(pc.BiosByte(0x6C), 5);
  // One nanosecond earlier is still tick 260, low byte 4. The microseconds come from the same
  // clock, rounded down.
  pc.clock -= 1;
  EXPECT_EQ(pc.TickByte(), 4);
  EXPECT_EQ(pc.Microseconds(), (NanosecondsAtTick(256 + 5) - 1) / 1000);
}

// The caller passes the tick byte it last saw and the number of changes to wait for; the answer is
// a full tick number, which does not wrap as the byte does.
TEST(RealPcClock, APauseEndsAtTheTickItsChangesReachCountingOneAlreadyMade) {
  RecordingPc pc("", false);
  pc.clock = NanosecondsAtTick(1000);
  EXPECT_EQ(pc.PauseEnd(1000 & 0xFF, 3), 1003u);
  // The caller saw 231, the low byte of 999, but the clock is already at 1000. That change counts
  // as the first of three, so the end is 999 + 3 = 1002.
  EXPECT_EQ(pc.PauseEnd(999 & 0xFF, 3), 1002u);
  // With no changes to wait for, the end is the present tick, not the earlier one the caller saw.
  EXPECT_EQ(pc.PauseEnd(999 & 0xFF, 0), 1000u);
  pc.clock = NanosecondsAtTick(1000) - 1;  // the last nanosecond of tick 999
  EXPECT_EQ(pc.PauseEnd(999 & 0xFF, 1), 1000u);
}

}  // namespace
}  // namespace tolvar
