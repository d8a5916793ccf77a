/*
 * Checks CommandTail, which turns the simulated PC's command line into a text in string space, and
 * FreeMemory, which reports the room left in that space. Each test sets up its own TextMachine, so
 * texts held in one do not lower the figure in another.
 */
#include "runtime/command_tail.h"

#include <gtest/gtest.h>

#include <string>

#include "text_machine.h"

namespace tolvar {
namespace {

using namespace std::string_literals;

TEST(CommandTail, DropsLeadingBlanksAndEndsAtCarriageReturnOrZero) {
  struct Case {
    std::string line;
    std::string tail;
  };
  // Lines with a zero byte inside need the s suffix; without it the string would already end at
  // the zero and the case would prove nothing.
  const Case cases[] = {
      {"   /f:report.txt  ", "/f:report.txt  "},  // case and trailing blanks kept
      {"\t/F:A", "\t/F:A"},                       // a tab is not a blank
      {" \t /F:A", "\t /F:A"},
      {"/F:A\r/R:B", "/F:A"},
      {"/F:A\0/R:B"s, "/F:A"},
      {"/R:copy a b\r\0x"s, "/R:copy a b"},
      {"    ", ""},
      {"", ""},
      {"  \r  /F:A", ""},
      {"/F:\xC4rger.txt", "/F:\xC4rger.txt"},  // other bytes untouched
  };
  for (const Case& c : cases) {
    TextMachine m;
    m.pc.commandLine = c.line;
    EXPECT_EQ(CommandTail(m.pc, m.strings).Bytes(), c.tail) << c.line;
  }
}

// The length is measured after the blanks go: 2 + 32767 characters pass, while 3 + 32767 with no
// blanks are too many.
TEST(CommandTail, ATailLongerThanATextStopsInsteadOfBeingCut) {
  TextMachine m;
  m.pc.commandLine = "  " + std::string(kMaxTextLength, 'x');
  EXPECT_EQ(TextLength(CommandTail(m.pc, m.strings)), 32767);
  m.pc.commandLine = "/F:" + std::string(kMaxTextLength, 'x');
  EXPECT_EQ(m.StopMessage([&] { CommandTail(m.pc, m.strings); }), "Out of string space");
}

TEST(FreeMemory, FallsWhileTextsAreHeldAndRisesWhenTheyGo) {
  TextMachine m;
  const Int32 empty = FreeMemory(m.strings);
  EXPECT_EQ(empty, static_cast<Int32>(kStringSpaceBytes));
  // Declared outside the block so that it outlives the two texts, whose room is given back at the
  // closing brace.
  Int32 holding = 0;
  {
    const Text held = m.T(std::string(1000, 'x'));
    const Text small = m.T("abc");
    holding = FreeMemory(m.strings);
  }
  // The texts take 1000 + 3 bytes and the rest is rounded down to a multiple of 16, so the figure
  // falls by 1008.
  EXPECT_EQ(holding, (kStringSpaceBytes - 1003) / 16 * 16);
  EXPECT_EQ(FreeMemory(m.strings), empty);
}

TEST(FreeMemory, IsAlwaysAMultipleOfSixteen) {
  for (std::size_t budget : {0u, 15u, 16u, 17u, 100u}) {
    TextMachine m(budget);
    EXPECT_EQ(FreeMemory(m.strings), static_cast<Int32>(budget / 16 * 16)) << budget;
  }
}

}  // namespace
}  // namespace tolvar
