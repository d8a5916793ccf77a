// The run-time error stop: the report line, the key prompt, what is given
// back, and exit status 255.
#include "runtime/error_stop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace tolvar {
namespace {

// The two groups capture the halves of the location, each exactly four upper-case hexadecimal
// digits.
const std::regex kReportLine(
    "\r\nIllegal function call in module TOLVAR   at address ([0-9A-F]{4}):([0-9A-F]{4})\r\n");
// The prompt opens with its own line end, and the report line has just ended with one, so a blank
// row separates them on the screen.
constexpr std::string_view kPrompt = "\r\nHit any key to return to system\r\n";

// The location the report names, as one 32-bit number.
unsigned long ReportedLocation(const std::string& output) {
  std::smatch match;
  // Without a report the result is the largest value, which also fails the later check against the
  // size of the executable.
  if (!std::regex_search(output, match, kReportLine)) return ~0UL;
  // The halves are joined as digits, not added as a segment and an offset: 0001 and 2345 give
  // 0x00012345.
  return std::stoul(match[1].str() + match[2].str(), nullptr, 16);
}

TEST(ErrorStopReport, NamesTheErrorTheModuleAndTheLocationThenPrompts) {
  SimulatedPc pc;
  Runtime rt(pc);
  EXPECT_EQ(RunToExit(pc, [&] { rt.console.Locate(13, 0); }), 255);
  std::smatch match;
  // This has to be an ASSERT, since the checks below read the match.
  ASSERT_TRUE(std::regex_search(pc.output, match, kReportLine)) << pc.output;
  // A match at position 0 whose suffix is exactly the prompt shows that nothing else was written
  // before, between or after the two.
  EXPECT_EQ(match.position(0), 0);
  EXPECT_EQ(match.suffix().str(), kPrompt);
  EXPECT_EQ(pc.keyWaits, 1);
  EXPECT_EQ(rt.errors.ErrorCode(), 5);
}

TEST(ErrorStopReport, EveryNumberShowsItsTextOrUnprintableError) {
  struct Case {
    int number;
    const char* text;
  };
  // Numbers without a text of their own, such as 1, 8 and 254, share one fallback text, but
  // ErrorCode still gives the number itself.
  const Case cases[] = {
      {5, "Illegal function call"}, {6, "Overflow"},
      {7, "Out of memory"},         {9, "Subscript out of range"},
      {11, "Division by zero"},     {13, "Type mismatch"},
      {14, "Out of string space"},  {255, "Unprintable error"},
      {1, "Unprintable error"},     {8, "Unprintable error"},
      {254, "Unprintable error"},
  };
  for (const Case& c : cases) {
    SimulatedPc pc;
    // With redirected output there is no prompt, so the length check below covers the whole
    // output.
    pc.outputIsConsole = false;
    Runtime rt(pc);
    EXPECT_EQ(RunToExit(pc, [&] { rt.errors.Stop(c.number); }), 255);
    const std::string start = std::string("\r\n") + c.text + " in module TOLVAR   at address ";
    EXPECT_EQ(pc.output.substr(0, start.size()), start) << c.number;
    EXPECT_EQ(pc.output.size(), start.size() + 9 + 2) << c.number;  // "SSSS:OOOO\r\n"
    EXPECT_EQ(rt.errors.ErrorCode(), c.number);
  }
}

TEST(ErrorStopReport, PromptsOnlyWhenInputAndOutputAreBothTheConsoleAndAKeyCanCome) {
  struct Case {
    bool inputIsConsole;
    bool outputIsConsole;
    bool keyCanBeAwaited;
    bool prompts;
  };
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {false, false, true, false},
                        {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inputIsConsole << c.outputIsConsole << c.keyCanBeAwaited);
    SimulatedPc pc;
    pc.inputIsConsole = c.inputIsConsole;
    pc.outputIsConsole = c.outputIsConsole;
    pc.keyCanBeAwaited = c.keyCanBeAwaited;
    Runtime rt(pc);
    // This key is typed before the stop, so it must not answer the prompt. It is thrown away when
    // a prompt appears and left alone otherwise.
    pc.PressKey({'k', 0x25});
    EXPECT_EQ(RunToExit(pc, [&] { rt.console.SetColors(32); }), 255);
    EXPECT_TRUE(std::regex_search(pc.output, kReportLine));
    EXPECT_EQ(pc.output.find("Hit any key") != std::string::npos, c.prompts);
    EXPECT_EQ(pc.keyWaits, c.prompts ? 1 : 0);
    // Without the prompt nothing waits and the typed key stays for the next reader.
    EXPECT_EQ(pc.WaitingKeys().size(), c.prompts ? 0u : 1u);
    // The clock moves by the short wait of 200'000 before a prompt and not at all when there is
    // none.
    EXPECT_EQ(pc.now, c.prompts ? 200'000u : 0u);
  }
}

TEST(ErrorStopReport, OnlyAKeyPressedAfterTheShortWaitAnswersThePrompt) {
  SimulatedPc pc;
  Runtime rt(pc);
  pc.PressKey({'a', 0x1E});               // typed before the stop
  pc.PressKeyAt(100'000, {'b', 0x30});    // during the short wait
  pc.PressKeyAt(1'000'000, {'c', 0x2E});  // after the prompt is up
  pc.PressKeyAt(1'000'000, {'d', 0x20});  // type-ahead behind the answer
  EXPECT_EQ(RunToExit(pc, [&] { rt.console.Locate(26, 1); }), 255);
  EXPECT_EQ(pc.keyWaits, 1);
  // The wait ends with 'c' at 1'000'000. Had 'a' or 'b' been accepted, the clock would have
  // stopped earlier; 'd' is discarded along with the answer.
  EXPECT_EQ(pc.now, 1'000'000u);
  EXPECT_TRUE(pc.WaitingKeys().empty());
}

TEST(ErrorStopReport, TheLocationNamesTheFailingCall) {
  unsigned long sameSite[2];
  // Both rounds run the same call in the source, so they must report the same location even though
  // each has a new machine and run-time.
  for (unsigned long& location : sameSite) {
    SimulatedPc pc;
    Runtime rt(pc);
    // Work after the call keeps it a call rather than a jump.
    RunToExit(pc, [&] {
      rt.console.Locate(26, 1);
      ADD_FAILURE() << "Locate returned";
    });
    location = ReportedLocation(pc.output);
  }
  SimulatedPc pc;
  Runtime rt(pc);
  RunToExit(pc, [&] {
    // This is a separate call in the source, so the location must differ although the error is the
    // same.
    rt.console.Locate(27, 1);
    ADD_FAILURE() << "Locate returned";
  });
  const unsigned long otherSite = ReportedLocation(pc.output);
  EXPECT_EQ(sameSite[0], sameSite[1]);
  EXPECT_NE(sameSite[0], otherSite);
  // Relative to where the program was loaded: inside the executable's extent.
  EXPECT_LT(otherSite, std::filesystem::file_size(TOLVAR_TESTS_BINARY));
}

TEST(ErrorStopEnd, GivesBackTheStartStateAndKeepsTheScreen) {
  SimulatedPc pc;
  pc.cursor = {5, 1};
  pc.breakChecking = true;
  Runtime rt(pc);
  EXPECT_FALSE(pc.breakChecking);
  pc.cursorShape = 0x2000;  // the window hid the cursor
  rt.console.SetColors(14, 1);
  rt.console.PrintText(Text(rt.strings, "drawn"));
  // The copy is taken before the stop, to be compared byte by byte afterwards.
  const auto screen = pc.segment;
  EXPECT_EQ(RunToExit(pc, [&] { rt.console.SetColors(std::nullopt); }), 255);
  EXPECT_TRUE(pc.breakChecking);
  EXPECT_EQ(pc.cursorShape, 0x0607);
  // The report changed characters below the drawn line and nothing else.
  for (std::size_t offset = 0; offset < screen.size(); ++offset) {
    // Even offsets hold characters and odd ones attributes. A row takes 160 bytes, so 5 * 160 up
    // to 8 * 160 covers rows 6 to 8: the report, the blank row and the prompt.
    const bool reportCharacter = offset % 2 == 0 && offset >= 5 * 160 && offset < 8 * 160;
    if (!reportCharacter) {
      // ASSERT ends the test at the first difference instead of reporting every byte of the
      // screen.
      ASSERT_EQ(pc.segment[offset], screen[offset]) << offset;
    }
  }
  EXPECT_EQ(pc.RowText(5).substr(0, 5), "drawn");
  EXPECT_EQ(pc.RowText(8).substr(0, 31), "Hit any key to return to system");
  // From row 5 the report goes to row 6 and the prompt to row 8, whose line end leaves the cursor
  // at the start of row 9.
  EXPECT_EQ(pc.cursor, (CursorPosition{9, 1}));
  EXPECT_TRUE(pc.modeSets.empty());
  EXPECT_EQ(pc.scrolls, 0);
  EXPECT_EQ(rt.console.CurrentAttribute(), 0x1E);
}

TEST(ErrorStopEnd, SetsBackTheStartModeTheConsoleChanged) {
  SimulatedPc pc;
  pc.videoMode = 6;
  Runtime rt(pc);
  // Printing makes the console replace graphics mode 6 by text mode 3, so that the stop has a mode
  // to set back.
  rt.console.PrintText(Text(rt.strings, "x"));
  EXPECT_EQ(RunToExit(pc, [&] { rt.console.Locate(0, 1); }), 255);
  EXPECT_EQ(pc.modeSets, (std::vector<int>{3, 6}));
}

}  // namespace
}  // namespace tolvar
