/*
 * Checks how one key is read without waiting, first from the simulated keyboard and then from
 * redirected standard input. The tests queue keys or bytes on `m.pc`, call `ReadKey` and compare
 * the bytes of the text it returns. An empty text means nothing was waiting. The end of redirected
 * input does not return at all but ends the program through `m.ending`, so those tests run inside
 * `RunToExit` and compare the exit code.
 */
#include "runtime/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_machine.h"

namespace tolvar {
namespace {

TEST(ReadKey, GivesOneCharacterOrZeroAndTheScanCode) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    KeyPress key;
    std::string text;
  };
  // The scan code decides what a 224 means: {224, 0x48} gives a zero and 0x48, while {224, 0}
  // gives the character 0xE0 itself. The `s` suffix keeps the leading zero, where a plain literal
  // would end at it and give an empty text.
  const Case cases[] = {
      {"letter", {'a', 0x1E}, "a"},
      {"Enter", {13, 0x1C}, "\r"},
      {"Ctrl-C is a key", {3, 0x2E}, "\x03"},
      {"Escape", {27, 0x01}, "\x1B"},
      {"F1", {0, 59}, "\0\x3B"s},
      {"Alt-X", {0, 0x2D}, "\0\x2D"s},
      {"Ctrl-Break", {0, 0}, "\0\0"s},
      {"enhanced Up", {224, 0x48}, "\0\x48"s},
      {"enhanced Down", {240, 0x50}, "\0\x50"s},
      {"character 224 from the keypad", {224, 0}, "\xE0"},
  };
  for (const Case& c : cases) {
    TextMachine m;
    m.pc.PressKey(c.key);
    EXPECT_EQ(ReadKey(m.pc, m.strings, m.ending).Bytes(), c.text) << c.name;
    EXPECT_TRUE(m.pc.WaitingKeys().empty()) << c.name;
  }
}

TEST(ReadKey, NeverWaits) {
  TextMachine m;
  // This key is due later than the clock's 0, so a read that waited for it would return "x" or
  // move `now`.
  m.pc.PressKeyAt(1'000'000, KeyPress{'x', 0x2D});
  EXPECT_EQ(ReadKey(m.pc, m.strings, m.ending).Bytes(), "");
  EXPECT_EQ(m.pc.now, 0u);
  EXPECT_EQ(m.pc.keyWaits, 0);
}

TEST(ReadKey, TakesOneKeyAtATimeInOrder) {
  TextMachine m;
  m.pc.PressKey({'1', 0x02});
  m.pc.PressKey({0, 60});
  EXPECT_EQ(ReadKey(m.pc, m.strings, m.ending).Bytes(), "1");
  EXPECT_EQ(ReadKey(m.pc, m.strings, m.ending).Bytes(), std::string("\0\x3C", 2));
  EXPECT_EQ(ReadKey(m.pc, m.strings, m.ending).Bytes(), "");
}

class RedirectedInput : public ::testing::Test {
 protected:
  RedirectedInput() { m.pc.inputIsConsole = false; }
  std::string Read() { return std::string(ReadKey(m.pc, m.strings, m.ending).Bytes()); }
  TextMachine m;
};

TEST_F(RedirectedInput, GivesOneByteAPerCallAndIgnoresTheKeyboard) {
  // 0xFF is a byte like the others here, though as a signed char it equals -1, the usual end mark.
  m.pc.input = "a\xFF\r";
  m.pc.PressKey({'k', 0x25});
  EXPECT_EQ(Read(), "a");
  EXPECT_EQ(Read(), "\xFF");
  EXPECT_EQ(Read(), "\r");
  EXPECT_EQ(m.pc.WaitingKeys().size(), 1u);
}

TEST_F(RedirectedInput, AnOpenPipeWithNothingWaitingGivesTheEmptyText) {
  // Without this, the empty input would count as ended and the read would not return.
  m.pc.inputStaysOpen = true;
  EXPECT_EQ(Read(), "");
}

TEST_F(RedirectedInput, ItsEndEndsTheProgramNormally) {
  m.pc.input = "x";
  // Kept outside the lambda because the second read never comes back to it.
  std::string first;
  EXPECT_EQ(RunToExit(m.pc,
                      [&] {
                        first = Read();
                        Read();
                      }),
            0);
  EXPECT_EQ(first, "x");
  EXPECT_EQ(m.pc.output, "");  // an ordinary end: no report
}

// Under cron and systemd standard input is often empty: the 0 it ends with
// must not pass for success in silence.
TEST_F(RedirectedInput, ItsEndIsToldOnceNamingTheWayToWaitWithoutKeys) {
  m.pc.input = "x";
  EXPECT_EQ(RunToExit(m.pc,
                      [&] {
                        Read();
                        EXPECT_TRUE(m.pc.toldLines.empty()) << "a byte is a key, not an end";
                        Read();
                      }),
            0);
  EXPECT_EQ(m.pc.toldLines,
            std::vector<std::string>{"tolvar: standard input ended the wait (level 0); "
                                     "to wait without keys, give 0>/dev/null\n"});
}

TEST_F(RedirectedInput, AnOpenPipeWithNothingWaitingTellsNothing) {
  m.pc.inputStaysOpen = true;
  Read();
  Read();
  // Ends the run explicitly, so a line told only at the end would show too.
  EXPECT_EQ(RunToExit(m.pc, [&] { m.ending.NormalEnd(); }), 0);
  EXPECT_TRUE(m.pc.toldLines.empty());
}

TEST_F(RedirectedInput, AnEmptyInputEndsAtTheFirstCallWithTheRecordedLevel) {
  const std::uint8_t level = 3;
  m.pc.InstallExitHook(&level);
  EXPECT_EQ(RunToExit(m.pc, [&] { Read(); }), 3);
}

}  // namespace
}  // namespace tolvar
