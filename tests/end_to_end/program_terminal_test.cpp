// The real program in a real terminal, as a user meets it: typed at a shell
// prompt, read back from the screen, judged by its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "program_in_terminal.h"
#include "screen_text.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

TEST_F(ProgramInTerminal, EndsWithTheLevelAScriptTests) {
  Touch("here.txt");
  struct Case {
    const char* arguments;
    int level;
  };
  const Case cases[] = {
      {"", 0}, {"/D:5", 4}, {"REPORT.TXT", 4}, {"/F:HERE.TXT", 3}, {"/f:here.txt /d:1", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tmux_.RunForExitStatus("$t " + std::string(c.arguments)), c.level) << c.arguments;
  }
}

TEST_F(ProgramInTerminal, TheWindowIsPaintedWithItsGlyphsAndColours) {
  ASSERT_EQ(tmux_.RunForExitStatus("$t"), 0);
  const std::vector<std::string> rows = tmux_.Rows();
  EXPECT_EQ(Columns(rows[6], 8, 22), "╔═╡Tolvar 1.0╞═") << tmux_.Screen();
  EXPECT_EQ(Columns(rows[6], 72, 72), "╗");
  EXPECT_EQ(Columns(rows[16], 8, 9), "╚═");
  EXPECT_EQ(Columns(rows[15], 47, 72), "Tolvar by the Tolvar team║");
  EXPECT_EQ(Columns(rows[14], 26, 39), "Free Memory - ");
  // The window yellow on cyan, the shadow blue on black.
  const std::vector<std::string> colouredRows = tmux_.RowsWithColours();
  ASSERT_GE(colouredRows.size(), 18u);
  const CellColours frame = ColoursAt(colouredRows[6], 8);
  EXPECT_EQ(frame.foreground, 93) << colouredRows[6];
  EXPECT_EQ(frame.background, 46);
  // Row 18 from column 20 on: the status the shell echoed took its first cells.
  for (const auto& [row, column] : {std::pair{17, 20}, std::pair{17, 69}, std::pair{7, 6}}) {
    const CellColours shadow = ColoursAt(colouredRows[row], column);
    EXPECT_EQ(shadow.foreground, 34) << "row " << row + 1 << " column " << column;
    EXPECT_EQ(shadow.background, 40) << "row " << row + 1 << " column " << column;
  }
}

// "É" is one character of the window (code page 437 has it), so the name of
// eight characters is centred from column (78 - 8) / 2 = 35, and the file is
// found as the system spells it, in lower case and UTF-8.
TEST_F(ProgramInTerminal, ANameBeyondAsciiIsCentredByCharactersAndFound) {
  Touch("caf\u00E9.txt");
  ASSERT_EQ(tmux_.RunForExitStatus("$t /F:CAF\u00C9.TXT"), 3);
  const std::vector<std::string> rows = tmux_.Rows();
  EXPECT_EQ(Columns(rows[12], 34, 43), " CAF\u00C9.TXT ") << tmux_.Screen();
}

TEST_F(ProgramInTerminal, TheTypicalRunWaitsShowsTheTimeAndRunsTheCommandWhenTheFileComes) {
  tmux_.Run("$t /F:REPORT.TXT '/R:echo copied-it' /D:1; echo \"exit=$?\"");
  WaitUntilWaiting();
  const std::vector<std::string> first = tmux_.Rows();
  EXPECT_EQ(Columns(first[10], 22, 55), "Testing every 1 seconds for file -");
  EXPECT_EQ(Columns(first[12], 34, 43), "REPORT.TXT");
  const std::string status = Columns(first[8], 22, 55);
  ASSERT_EQ(status.size(), 34u) << status;
  EXPECT_EQ(status[2], '-');
  EXPECT_EQ(status[5], '-');
  EXPECT_EQ(status.substr(10, 16), std::string(16, ' '));
  EXPECT_EQ(status[28], ':');
  EXPECT_EQ(status[31], ':');
  // The status line lives: the time moves on while the program waits.
  EXPECT_TRUE(WaitUntil([&] { return Columns(tmux_.Rows()[8], 48, 55) != status.substr(26); }, 4s));
  Touch("report.txt");
  ASSERT_TRUE(tmux_.WaitForText("exit=3")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitForText("copied-it")) << tmux_.Screen();
}

TEST_F(ProgramInTerminal, AKeyEndsTheWaitWithLevelOneAndLeavesNothingBehind) {
  for (const char* key : {"F1", "Up", "q", "C-c", "Escape"}) {
    ClearScreen();
    tmux_.Run("$t /F:NEVER.TXT /D:1 '/R:echo never-\"\"ran'; echo \"exit=$?\"");
    WaitUntilWaiting();
    tmux_.Press(key);
    ASSERT_TRUE(tmux_.WaitForText("exit=1")) << key << "\n" << tmux_.Screen();
    // A key sequence decoded in full leaves no stray bytes for the shell.
    tmux_.Run("echo \"after=[$(dd bs=1 count=0 2>/dev/null)]\"");
    ASSERT_TRUE(tmux_.WaitForText("after=")) << tmux_.Screen();
    const std::string screen = tmux_.Screen();
    EXPECT_EQ(screen.find("never-ran"), std::string::npos) << key;
    EXPECT_EQ(screen.find("OP"), std::string::npos) << key << "\n" << screen;
    EXPECT_EQ(screen.find("[A"), std::string::npos) << key << "\n" << screen;
  }
}

TEST_F(ProgramInTerminal, TheTimeOutRunsTheTimeoutCommand) {
  tmux_.Run("$t /F:NEVER.TXT /D:1 /M:1 '/C:echo gave-up'; echo \"exit=$?\"");
  WaitUntilWaiting();
  ASSERT_TRUE(tmux_.WaitForText("exit=2", 80s)) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitForText("gave-up")) << tmux_.Screen();
}

TEST_F(ProgramInTerminal, ARunTimeErrorReportsPromptsAndEndsWith255) {
  tmux_.Run("checked $t /F:X /D:40000");
  ASSERT_TRUE(tmux_.WaitForText("Hit any key to return to system")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitForText("Overflow in module TOLVAR   at address "));
  EXPECT_TRUE(tmux_.PressUntilText("Space", "tty=same exit=255")) << tmux_.Screen();
}

// In the background, or in a session without the terminal, no key can reach
// the program: the report shows and the program ends at once, without
// asking for a key that it would never read.
TEST_F(ProgramInTerminal, WhereNoKeyCanComeTheErrorAsksForNone) {
  for (const std::string run : {"$t /F:X /D:40000 & wait $!", "setsid -w $t /F:X /D:40000"}) {
    SCOPED_TRACE(run);
    ClearScreen();
    tmux_.Run(run + "; echo \"exit=$?\"");
    ASSERT_TRUE(tmux_.WaitForText("exit=255")) << tmux_.Screen();
    EXPECT_NE(tmux_.Screen().find("Overflow in module TOLVAR   at address "), std::string::npos)
        << tmux_.Screen();
    EXPECT_EQ(tmux_.Screen().find("Hit any key"), std::string::npos) << tmux_.Screen();
  }
}

// The report starts at the console cursor below the interval line, and every
// character keeps the colours of its cell: the terminal's own left of the
// shadow, blue on black over it, yellow on cyan inside the window.
TEST_F(ProgramInTerminal, TheReportAndThePromptShowInTheColoursAlreadyOnTheScreen) {
  tmux_.Run("checked $t /F:" + std::string(77, 'A'));
  ASSERT_TRUE(tmux_.WaitForText("Hit any key to return to system")) << tmux_.Screen();
  const std::vector<std::string> rows = tmux_.Rows();
  EXPECT_EQ(Columns(rows[11], 1, 52), "Illegal function call in module TOLVAR   at address ")
      << tmux_.Screen();
  EXPECT_EQ(Columns(rows[13], 1, 31), "Hit any key to return to system");
  // Past the report the frame stays as drawn.
  EXPECT_EQ(Columns(rows[11], 72, 72), "║");
  const std::vector<std::string> colouredRows = tmux_.RowsWithColours();
  ASSERT_GE(colouredRows.size(), 14u);
  struct Cell {
    int column;
    int foreground;
    int background;
  };
  for (const int row : {11, 13}) {
    for (const Cell& cell : {Cell{1, 39, 49}, Cell{5, 39, 49}, Cell{6, 34, 40}, Cell{7, 34, 40},
                             Cell{8, 93, 46}, Cell{30, 93, 46}}) {
      const CellColours colours = ColoursAt(colouredRows[row], cell.column);
      EXPECT_EQ(colours.foreground, cell.foreground)
          << "row " << row + 1 << " column " << cell.column;
      EXPECT_EQ(colours.background, cell.background)
          << "row " << row + 1 << " column " << cell.column;
    }
  }
  EXPECT_TRUE(tmux_.PressUntilText("Space", "tty=same exit=255")) << tmux_.Screen();
  // The shell carries on at the line below the prompt.
  EXPECT_EQ(Columns(tmux_.Rows()[14], 1, 18), "tty=same exit=255 ");
}

TEST_F(ProgramInTerminal, RedirectedInputIsReadAsKeys) {
  // An empty input ends the program at the first key check, window left standing.
  ASSERT_EQ(tmux_.RunForExitStatus("$t /F:NEVER.TXT /D:1 </dev/null"), 0);
  EXPECT_NE(tmux_.Screen().find("Testing every 1 seconds for file -"), std::string::npos);
  std::ofstream(fs::path(dir_) / "key") << "y";
  EXPECT_EQ(tmux_.RunForExitStatus("$t /F:NEVER.TXT /D:1 <key"), 1);
}

// The end of the input is told below the window, which keeps every row.
TEST_F(ProgramInTerminal, TheEndOfRedirectedInputIsToldBelowTheWindow) {
  ASSERT_EQ(tmux_.RunForExitStatus("$t /F:NEVER.TXT /D:1 </dev/null"), 0);
  const std::vector<std::string> rows = tmux_.Rows();
  const std::string told = "tolvar: standard input ended the wait (level 0);";
  for (std::size_t row = 0; row <= 16; ++row) {
    EXPECT_EQ(rows[row].find("tolvar:"), std::string::npos) << tmux_.Screen();
  }
  EXPECT_EQ(Columns(rows[16], 8, 9), "╚═") << tmux_.Screen();
  // The cursor stood after the time when the input ended.
  EXPECT_EQ(Columns(rows[8], 56, 72), "                ║") << tmux_.Screen();
  bool shown = false;
  for (std::size_t row = 17; row < rows.size(); ++row) shown = shown || rows[row].starts_with(told);
  EXPECT_TRUE(shown) << tmux_.Screen();
}

// With the keys not its input, Ctrl-C stops the program as it stops any
// other, and the terminal is given back as it was.
TEST_F(ProgramInTerminal, WithInputFromAPipeCtrlCStillStopsIt) {
  // A pipe that stays open and silent, the program alone in the foreground.
  tmux_.Run("clear; mkfifo pipe; sleep 1000 >pipe & checked $t /F:NEVER.TXT /D:1 <pipe; kill $!");
  WaitUntilWaiting();
  tmux_.Press("C-c");
  EXPECT_TRUE(tmux_.WaitForText("tty=same exit=130")) << tmux_.Screen();
}

TEST_F(ProgramInTerminal, TheCommandIsDeliveredOnceOrNotAtAll) {
  Touch("here.txt");
  struct Case {
    const char* delivery;
    const char* expected;
  };
  const Case cases[] = {{"run", "once\n"}, {"none", ""}, {"auto", "once\n"}};
  for (const Case& c : cases) {
    fs::remove(fs::path(dir_) / "log.txt");
    EXPECT_EQ(tmux_.RunForExitStatus(std::string("TOLVAR_DELIVERY=") + c.delivery +
                                     " $t /F:HERE.TXT '/R:echo once >>log.txt'"),
              3);
    // A command typed into the terminal runs after the status was shown.
    tmux_.Run("echo delivered-" + std::string(c.delivery));
    ASSERT_TRUE(tmux_.WaitForText("delivered-" + std::string(c.delivery))) << tmux_.Screen();
    LetTimePass(300ms);
    EXPECT_EQ(Read("log.txt"), c.expected) << c.delivery;
  }
}

TEST_F(ProgramInTerminal, SignalsFromOutsideGiveTheTerminalBack) {
  struct Case {
    int signal;
    const char* name;
  };
  for (const Case& c : {Case{SIGTERM, "TERM"}, Case{SIGHUP, "HUP"}, Case{SIGINT, "INT"}}) {
    const std::string pidFile = "pid-" + std::string(c.name);
    ClearScreen();
    tmux_.Run("checked sh -c 'echo $$ >" + pidFile + "; exec \"$0\" \"$@\"' $t /F:NEVER.TXT /D:1");
    WaitUntilWaiting();
    const int pid = std::atoi(Read(pidFile).c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal), 0);
    EXPECT_TRUE(tmux_.WaitForText("tty=same exit=" + std::to_string(128 + c.signal)))
        << c.name << "\n"
        << tmux_.Screen();
  }
}

TEST_F(ProgramInTerminal, TheWatchedDirectoryMayVanishAndComeBack) {
  fs::create_directory(fs::path(dir_) / "inbox");
  tmux_.Run("$t '/F:INBOX\\DONE.FLG' /D:1; echo \"exit=$?\"");
  WaitUntilWaiting();
  fs::remove_all(fs::path(dir_) / "inbox");
  LetTimePass(1500ms);
  fs::create_directory(fs::path(dir_) / "Inbox");
  Touch("Inbox/done.flg");
  EXPECT_TRUE(tmux_.WaitForText("exit=3")) << tmux_.Screen();
}

class SmallTerminal : public ProgramInTerminal {
 protected:
  SmallTerminal() : ProgramInTerminal({.columns = 50, .rows = 14, .environment = {}}) {}
};

TEST_F(SmallTerminal, ShowsWhatFitsAndStillEndsRight) {
  tmux_.Run("checked $t /D:5");
  ASSERT_TRUE(tmux_.WaitForText("tty=same exit=4")) << tmux_.Screen();
  const std::vector<std::string> rows = tmux_.Rows();
  std::size_t top = 0;
  while (top < rows.size() && rows[top].find("Tolvar 1.0") == std::string::npos) ++top;
  ASSERT_LT(top + 1, rows.size()) << tmux_.Screen();
  // The top edge is cut at the terminal's last column, never wrapped.
  EXPECT_EQ(Columns(rows[top], 8, 50), "╔═╡Tolvar 1.0╞" + Repeated("═", 29)) << tmux_.Screen();
  EXPECT_EQ(Columns(rows[top + 1], 1, 8), "       ║") << tmux_.Screen();
}

class TallTerminal : public ProgramInTerminal {
 protected:
  TallTerminal() : ProgramInTerminal({.columns = 80, .rows = 40, .environment = {}}) {}
};

// With the prompt on the bottom row the start scrolls the screen by a line,
// as the PC's row-25 rule asks; the terminal's rows above the screen move
// with it, so none of the shell's lines is wiped out in between.
TEST_F(TallTerminal, ThePromptOnTheBottomRowScrollsWithoutLosingALine) {
  ASSERT_EQ(tmux_.RunForExitStatus("clear; seq 100 160; $t"), 0);
  const std::vector<std::string> rows = tmux_.Rows();
  ASSERT_EQ(rows.size(), 40u);
  // Columns 1 to 3 lie left of the window and its shadow on every row.
  int previous = 0;
  for (int row = 1; row <= 37; ++row) {
    const int number = std::atoi(rows[row - 1].substr(0, 3).c_str());
    if (previous != 0) {
      EXPECT_EQ(number, previous + 1) << "row " << row << "\n" << tmux_.Screen();
    }
    previous = number;
  }
}

}  // namespace
}  // namespace tolvar::testing
