// What both real hosts take from their common base: where standard output
// goes, in which letters, how a failure of it is told, the line a command
// run at the end starts on, and the tick clock on the host's nanoseconds.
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
// shown screen and a recorded standard output; the rest is never called.
class RecordingPc : public RealPc {
 public:
  RecordingPc(std::string tail, bool outputIsConsole)
      : RealPc(std::move(tail), true, outputIsConsole) {}

  // In nanoseconds; it stands still unless a test changes it, so tick results are exact.
  std::uint64_t clock = 0;
  bool shown = true;
  std::string written;
  std::optional<std::string> failure;  // the answer of every write

  using RealPc::EndOpenLine;
  using RealPc::PauseEnd;

  void ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) override {
    image_.ScrollUp(topRow, bottomRow, fillAttribute);
  }
  std::uint8_t WaitTickChange(std::uint8_t, std::uint32_t) override { return 0; }
  std::uint8_t WaitTickChangeOrInput(std::uint8_t, std::uint32_t) override { return 0; }
  void SleepMicroseconds(std::uint64_t) override {}
  WallTime LocalTime() override { return {}; }
  std::optional<KeyPress> ReadKeyboard() override { return std::nullopt; }
  void DiscardKeyboard() override {}
  KeyPress WaitKeyboard() override { return {}; }
  bool KeyCanBeAwaited() override { return false; }
  bool ListDirectory(const std::string&, const std::function<bool(std::string_view)>&) override {
    return false;
  }
  PathStatus StatusOf(const std::string&) override { return {}; }
  FileTime FileClock() override { return {}; }
  std::optional<std::string> HostSetting(const std::string&) override { return std::nullopt; }
  int ReadInputByte() override { return kEndOfInput; }
  void Bell() override {}
  // It must not return, so a test that got here by mistake would stop at once.
  [[noreturn]] void Terminate(int) override { std::abort(); }

 private:
  std::uint64_t ClockNanoseconds() override { return clock; }
  bool ScreenShown() override { return shown; }
  // The bytes are recorded even when a failure is answered, so a test can see that later writes
  // are still tried.
  std::optional<std::string> WriteStandardOutput(std::string_view bytes) override {
    written.append(bytes);
    return failure;
  }
};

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
