// PrintText with standard output redirected: bytes to the output, line ends
// as carriage return and line feed, no wrapping.
#include <string>
#include <vector>

#include "runtime/console_test_machine.h"

namespace tolvar {
namespace {

using ConsoleRedirected = ConsoleMachine;

TEST_F(ConsoleRedirected, TextGoesToTheOutputWithCarriageReturnLineFeedLineEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::string output;
  };
  const Case cases[] = {
      {"plain", {"abc"}, "abc"},
      {"line feed", {"a\nb"}, "a\r\nb"},
      {"carriage return", {"a\rb"}, "a\r\nb"},
      {"both", {"a\r\nb"}, "a\r\n\r\nb"},
      {"other controls as they are", {"\a\t\x0b\x0c\x1c"}, "\a\t\x0b\x0c\x1c"},
      {"no wrapping", {std::string(100, 'x')}, std::string(100, 'x')},
      {"fits the rest of the line", {Letters(34), Letters(46)}, Letters(34) + Letters(46)},
      {"too long for the rest", {Letters(34), Letters(47)}, Letters(34) + "\r\n" + Letters(47)},
      {"a line end resets the count", {"abc\n", Letters(80)}, "abc\r\n" + Letters(80)},
      {"long from the line start", {Letters(100)}, Letters(100)},
      {"past the width", {Letters(100), "a"}, Letters(100) + "\r\na"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc = SimulatedPc();
    pc.outputIsConsole = false;
    Start();
    for (const std::string& text : c.texts) Print(text);
    EXPECT_EQ(pc.output, c.output);
    EXPECT_EQ(pc.bells, 0);
  }
}

TEST_F(ConsoleRedirected, TheScreenIsLeftAloneButLocateAndSetColorsStillActOnIt) {
  pc.outputIsConsole = false;
  pc.cursor = {24, 70};
  Start();
  Print(Letters(30) + "\n\n\n");
  EXPECT_EQ(pc.CharAt(24, 70), 0);
  EXPECT_EQ(pc.scrolls, 0);
  EXPECT_EQ(pc.cursor, (CursorPosition{24, 70}));
  EXPECT_EQ(console().CursorRow(), 24);
  EXPECT_EQ(console().CursorColumn(), 70);
  console().Locate(3, 4);
  console().SetColors(14, 1);
  EXPECT_EQ(pc.cursor, (CursorPosition{3, 4}));
  EXPECT_EQ(console().CurrentAttribute(), 0x1E);
}

}  // namespace
}  // namespace tolvar
