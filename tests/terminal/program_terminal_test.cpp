// The real program in a real terminal, as a user meets it: typed at a shell
// prompt, read back from the screen, judged by its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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
  std::istringstream coloured(tmux_.ScreenWithColours());
  std::vector<std::string> colouredRows;
  for (std::string line; std::getline(coloured, line);) colouredRows.push_back(line);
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
  bool moved = false;
  for (int i = 0; i < 40 && !moved; ++i) {
    std::this_thread::sleep_for(100ms);
    moved = Columns(tmux_.Rows()[8], 48, 55) != status.substr(26);
  }
  EXPECT_TRUE(moved);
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
  std::istringstream coloured(tmux_.ScreenWithColours());
  std::vector<std::string> colouredRows;
  for (std::string line; std::getline(coloured, line);) colouredRows.push_back(line);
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

// With the keys not its input, Ctrl-C stops the program as it stops any
// other, and the terminal is given back as it was.
TEST_F(ProgramInTerminal, WithInputFromAPipeCtrlCStillStopsIt) {
  // A pipe that stays open and silent, the program alone in the foreground.
  tmux_.Run("clear; mkfifo pipe; sleep 1000 >pipe & checked $t /F:NEVER.TXT /D:1 <pipe; kill $!");
  WaitUntilWaiting();
  tmux_.Press("C-c");
  EXPECT_TRUE(tmux_.WaitForText("tty=same exit=130")) << tmux_.Screen();
}

// nohup gives the program a standard input it cannot read. That is no end
// of input: the wait goes on until the file comes.
TEST_F(ProgramInTerminal, UnderNohupTheWaitGoesOnUntilTheFileComes) {
  tmux_.Run("nohup $t /F:LATE.TXT /D:1 '/R:echo ran-once >>log.txt' & echo started");
  ASSERT_TRUE(tmux_.WaitForText("started")) << tmux_.Screen();
  std::this_thread::sleep_for(2500ms);
  tmux_.Run("jobs; echo alive");
  ASSERT_TRUE(tmux_.WaitForText("alive")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("Running"), std::string::npos) << tmux_.Screen();
  Touch("late.txt");
  tmux_.Run("wait $!; echo \"nohup-exit=$?\"");
  ASSERT_TRUE(tmux_.WaitForText("nohup-exit=3")) << tmux_.Screen();
  EXPECT_EQ(Read("log.txt"), "ran-once\n");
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
    std::this_thread::sleep_for(300ms);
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
  std::this_thread::sleep_for(1500ms);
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

// No terminal at all, as under cron: nothing painted, the level right.
TEST(ProgramWithoutTerminal, EndsWithItsLevelAndCanDumpTheScreen) {
  char pattern[] = "/tmp/tolvar-noterm-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "key") << "k";
  struct Case {
    std::string input;
    int level;
  };
  for (const Case& c : {Case{"/dev/null", 0}, Case{(dir / "key").string(), 1}}) {
    const std::string command = "cd " + ShellQuoted(dir.string()) +
                                " && TOLVAR_SCREEN_DUMP=screen.txt setsid -w " +
                                ShellQuoted(BinaryPath()) + " /F:NEVER.TXT /D:1 <" +
                                ShellQuoted(c.input) + " >out.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.level) << c.input;
    std::ifstream dump(dir / "screen.txt");
    std::stringstream screen;
    screen << dump.rdbuf();
    EXPECT_NE(screen.str().find("Tolvar 1.0"), std::string::npos);
    std::ifstream out(dir / "out.txt");
    std::stringstream text;
    text << out.rdbuf();
    // Standard output took the console's lines as text, no terminal codes.
    EXPECT_NE(text.str().find("Free Memory -"), std::string::npos);
    EXPECT_NE(text.str().find("Testing every 1 seconds for file -"), std::string::npos);
    EXPECT_EQ(text.str().find('\x1b'), std::string::npos) << text.str();
  }
  fs::remove_all(dir);
}

// The command run at the end writes to the same log; its output starts on a
// line of its own, not at the end of the last status line. Without a
// command the log ends as the program left it.
TEST(ProgramWithoutTerminal, ACommandRunAtTheEndStartsItsOutputOnALineOfItsOwn) {
  char pattern[] = "/tmp/tolvar-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "here.txt") << "x";
  struct Case {
    const char* command;
    const char* ending;
  };
  for (const Case& c : {Case{" '/R:echo ran'", ":[0-9]{2}\r\nran\n$"}, Case{"", ":[0-9]{2}$"}}) {
    const std::string command = "cd " + ShellQuoted(dir.string()) + " && setsid -w " +
                                ShellQuoted(BinaryPath()) + " /F:HERE.TXT" + c.command +
                                " </dev/null >log.txt 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << c.command;
    std::ifstream in(dir / "log.txt", std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_TRUE(std::regex_search(log.str(), std::regex(c.ending))) << c.command << "\n"
                                                                    << log.str();
  }
  fs::remove_all(dir);
}

// The command runs as if typed once the program has ended, so the final
// screen it asked to have written out is already there for the command.
TEST(ProgramWithoutTerminal, TheScreenDumpIsWrittenBeforeTheCommandRuns) {
  char pattern[] = "/tmp/tolvar-dump-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "here.txt") << "x";
  const std::string command = "cd " + ShellQuoted(dir.string()) +
                              " && TOLVAR_SCREEN_DUMP=screen.txt setsid -w " +
                              ShellQuoted(BinaryPath()) +
                              " /F:HERE.TXT '/R:cp screen.txt seen.txt' </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream seen(dir / "seen.txt");
  std::stringstream screen;
  screen << seen.rdbuf();
  EXPECT_NE(screen.str().find("Tolvar 1.0"), std::string::npos) << screen.str();
  fs::remove_all(dir);
}

// A signal ignored when the program starts (nohup's SIGHUP, the SIGINT and
// SIGQUIT of a script's background job) stays ignored; one that is not ends
// the program as ever.
TEST(ProgramWithoutTerminal, ASignalIgnoredAtTheStartStaysIgnored) {
  char pattern[] = "/tmp/tolvar-ignored-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  for (const std::string name : {"HUP", "INT", "QUIT"}) {
    SCOPED_TRACE(name);
    // Its input, a pipe the shell holds open, stays silent.
    const std::string command = "cd " + ShellQuoted(dir.string()) +
                                " && rm -f in && mkfifo in || exit 1; (trap '' " + name +
                                "; exec " + ShellQuoted(BinaryPath()) +
                                " /F:NEVER.TXT /D:1 <in >/dev/null) & p=$!; exec 3>in; sleep 1;"
                                " kill -" +
                                name +
                                " $p; sleep 0.5; kill $p; wait $p;"
                                " echo $? >status.txt";
    ASSERT_EQ(std::system(("sh -c " + ShellQuoted(command)).c_str()), 0);
    std::ifstream status(dir / "status.txt");
    int level = 0;
    status >> level;
    // Still waiting when SIGTERM came.
    EXPECT_EQ(level, 128 + SIGTERM);
  }
  fs::remove_all(dir);
}

// Standard descriptors closed by the caller stay the caller's: the program
// never takes one of them for a pipe or a file of its own. A closed input
// ends the wait at the first key check, as an empty one does, also when
// output and errors are closed too; a key from the input still counts with
// the output closed.
TEST(ProgramWithoutTerminal, ClosedStandardDescriptorsAreNotTakenForItsOwn) {
  char pattern[] = "/tmp/tolvar-closed-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "key") << "k";
  struct Case {
    const char* redirections;
    int level;
  };
  for (const Case& c : {Case{"<&- >/dev/null", 0}, Case{"<&- >&-", 0}, Case{"<&- >&- 2>&-", 0},
                        Case{"<key >&-", 1}}) {
    // The time limit only keeps a program that waits for ever from holding
    // the suite; it ends at its first key check otherwise.
    const std::string command = "cd " + ShellQuoted(dir.string()) + " && timeout 20 setsid -w " +
                                ShellQuoted(BinaryPath()) + " /F:NEVER.TXT /D:1 " + c.redirections;
    const int status = std::system(("sh -c " + ShellQuoted(command)).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.redirections;
    EXPECT_EQ(WEXITSTATUS(status), c.level) << c.redirections;
  }
  fs::remove_all(dir);
}

// A log that scripts parse: after the 35 characters of the interval line and
// the name, the 34-character status line stays on the line while it fits the
// 80 - characters + 1 left, and only then starts a line of its own.
TEST(ProgramWithoutTerminal, RedirectedOutputStartsANewLineOnlyWhenTheTextDoesNotFit) {
  char pattern[] = "/tmp/tolvar-redirected-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  struct Case {
    std::string name;
    bool lineEnd;
  };
  for (const Case& c : {Case{"abcdefghijkl", false}, Case{"abcdefghijklm", true}}) {
    std::ofstream(dir / c.name) << "x";
    const std::string command = "cd " + ShellQuoted(dir.string()) + " && setsid -w " +
                                ShellQuoted(BinaryPath()) + " /F:" + c.name +
                                " </dev/null >out.txt 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << c.name;
    std::ifstream out(dir / "out.txt", std::ios::binary);
    std::stringstream text;
    text << out.rdbuf();
    const std::regex tail("\r\nTesting every 30 seconds for file -" + c.name +
                          (c.lineEnd ? "\r\n" : "") +
                          "[0-9]{2}-[0-9]{2}-[0-9]{4} {16}[0-9]{2}:[0-9]{2}:[0-9]{2}$");
    EXPECT_TRUE(std::regex_search(text.str(), tail)) << c.name << "\n" << text.str();
    fs::remove(dir / c.name);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tolvar::testing

namespace tolvar::testing {
namespace {

TEST(ProgramWithoutTerminal, HelpAndVersionAloneAnswerOnStandardOutput) {
  struct Case {
    const char* arguments;
    const char* shows;
  };
  for (const Case& c :
       {Case{"--help", "Usage: tolvar [/F:file]"}, Case{"--version", "tolvar 1.0"}}) {
    const std::string command =
        "setsid -w " + ShellQuoted(BinaryPath()) + " " + c.arguments + " </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.arguments;
    EXPECT_NE(output.find(c.shows), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace tolvar::testing
