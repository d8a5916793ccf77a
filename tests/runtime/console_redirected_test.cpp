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
      {"fits the rest of the line", {Letters(34), Letters(47)}, Letters(34) + Letters(47)},
      {"too long for the rest", {Letters(34), Letters(48)}, Letters(34) + "\r\n" + Letters(48)},
      {"a line end resets the count", {"abc\n", Letters(80)}, "abc\r\n" + Letters(80)},
      {"long from the line start", {Letters(100)}, Letters(100)},
      {"past the width", {Letters(100), "a"}, Letters(100) + "\r\na"},
      {"line ends at both ends", {"\nab\r"}, "\r\nab\r\n"},
      {"line ends in a row", {"\r\r\n\n"}, "\r\n\r\n\r\n\r\n"},
      {"a zero byte is a character", {std::string("a\0b", 3)}, std::string("a\0b", 3)},
      {"counted from the line end inside a text",
       {"ab\ncd", Letters(79)},
       "ab\r\ncd" + Letters(79)},
      {"one more than the rest after it", {"ab\ncd", Letters(80)}, "ab\r\ncd\r\n" + Letters(80)},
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

// The room left is the width less the characters already on the line, plus
// one: a text longer than that starts a new line first, except on a line
// holding one character or none.
TEST_F(ConsoleRedirected, ALineEndComesFirstOnlyWhenTheTextIsLongerThanTheRoomLeft) {
  struct Case {
    int onLine;
    int length;
    bool lineEnd;
  };
  const Case cases[] = {
      {0, 80, false},  {0, 81, false}, {0, 82, false},  {0, 200, false}, {1, 80, false},
      {1, 81, false},  {1, 82, false}, {1, 200, false}, {2, 79, false},  {2, 80, true},
      {40, 41, false}, {40, 42, true}, {47, 34, false}, {47, 35, true},  {79, 2, false},
      {79, 3, true},   {80, 1, false}, {80, 2, true},   {81, 0, false},  {81, 1, true},
      {120, 0, true},  {120, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.onLine << " on the line, text of " << c.length);
    pc = SimulatedPc();
    pc.outputIsConsole = false;
    Start();
    const std::string first = Letters(static_cast<std::size_t>(c.onLine));
    const std::string second(static_cast<std::size_t>(c.length), 'z');
    // What is on the line may have come after a line end of its own.
    Print("head\n" + first);
    Print(second);
    EXPECT_EQ(pc.output, "head\r\n" + first + (c.lineEnd ? "\r\n" : "") + second);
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
