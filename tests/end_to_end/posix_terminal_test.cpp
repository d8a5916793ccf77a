// The host platform in a real terminal, through the probe: what it paints,
// how keys arrive, and that the terminal is given back on every way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "screen_text.h"
#include "tmux_session.h"
#include "wait_until.h"

namespace tolvar::testing {
namespace {

// Gives the shell `$p`, the probe, and `checked COMMAND...`, which runs the
// command and then tells whether the terminal's settings afterwards equal
// those before, with the exit status: "tty=same exit=0". Then clears the
// screen, so that the probe starts on row 2 with short lines above it.
void PrepareShell(TmuxSession& tmux) {
  tmux.Run("p=" + ShellQuoted(ProbePath()) +
           "; checked() { a=$(stty -g); \"$@\"; s=$?;"
           " if [ \"$a\" = \"$(stty -g)\" ]; then t=same; else t=changed; fi;"
           " echo \"tty=$t exit=$s\"; }; clear");
  WaitUntil([&] { return tmux.Screen().find("checked") == std::string::npos; }, 5s);
}

std::string TemporaryPath(const char* name) {
  return ::testing::TempDir() + name + "-" + std::to_string(getpid());
}

TEST(PosixTerminal, FrameIsPaintedInLineDrawingGlyphsAndItsColours) {
  TmuxSession tmux;
  PrepareShell(tmux);
  ASSERT_EQ(tmux.RunForExitStatus("$p frame"), 0);
  const std::vector<std::string> rows = tmux.Rows();
  EXPECT_EQ(Columns(rows[4], 10, 40), "╔" + Repeated("═", 29) + "╗");
  EXPECT_EQ(Columns(rows[5], 10, 10), "║");
  EXPECT_EQ(Columns(rows[9], 10, 40), "╚" + Repeated("═", 29) + "╝");
  // Yellow (bright 93) on cyan (46), as attribute 0x3E asks.
  const std::string colours = tmux.ScreenWithColours();
  const std::size_t corner = colours.find("╔");
  ASSERT_NE(corner, std::string::npos);
  const std::string before = colours.substr(corner > 40 ? corner - 40 : 0, 40);
  EXPECT_NE(before.find("93"), std::string::npos) << before;
  EXPECT_NE(before.find("46"), std::string::npos) << before;
}

TEST(PosixTerminal, SettingsAreGivenBackAfterANormalEnd) {
  TmuxSession tmux;
  PrepareShell(tmux);
  tmux.Run("checked $p frame");
  EXPECT_TRUE(tmux.WaitForText("tty=same exit=0")) << tmux.Screen();
}

TEST(PosixTerminal, ErrorStopPromptsTakesAKeyAndGivesTheSettingsBack) {
  TmuxSession tmux;
  PrepareShell(tmux);
  tmux.Run("checked $p error");
  ASSERT_TRUE(tmux.WaitForText("Hit any key to return to system")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("Illegal function call in module TOLVAR   at address "));
  // Keys typed during the short wait before the prompt takes one are thrown
  // away, so the key is pressed until the stop has taken one.
  EXPECT_TRUE(tmux.PressUntilText("Space", "tty=same exit=255")) << tmux.Screen();
}

TEST(PosixTerminal, SigtermGivesTheSettingsBackAndEndsWith143) {
  TmuxSession tmux;
  const std::string pidFile = TemporaryPath("probe-pid");
  std::remove(pidFile.c_str());
  PrepareShell(tmux);
  tmux.Run("checked $p wait " + ShellQuoted(pidFile));
  WaitUntilWritten(pidFile, 5s);
  const int pid = std::atoi(FileText(pidFile).c_str());
  ASSERT_GT(pid, 0) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("╔")) << tmux.Screen();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_TRUE(tmux.WaitForText("tty=same exit=143")) << tmux.Screen();
  std::remove(pidFile.c_str());
}

TEST(PosixTerminal, ScreenOfATallTerminalEndsAtThePromptRow) {
  TmuxSession tmux({.columns = 80, .rows = 40, .environment = {}});
  PrepareShell(tmux);
  // Brings the prompt to the last row, so the screen is rows 16 to 40.
  tmux.Run("i=0; while [ $i -lt 45 ]; do echo; i=$((i+1)); done");
  ASSERT_EQ(tmux.RunForExitStatus("$p frame"), 0);
  const std::vector<std::string> rows = tmux.Rows();
  // Screen row 5 is terminal row 20; the start cursor counted as row 25.
  EXPECT_EQ(Columns(rows[19], 10, 10), "╔") << tmux.Screen();
  EXPECT_NE(rows[21].find("cursor=25,1"), std::string::npos) << tmux.Screen();
}

TEST(PosixTerminal, SmallTerminalShowsWhatFitsWithoutWrapping) {
  TmuxSession tmux({.columns = 30, .rows = 8, .environment = {}});
  PrepareShell(tmux);
  tmux.Run("checked $p frame");
  ASSERT_TRUE(tmux.WaitForText("tty=same exit=0")) << tmux.Screen();
  // The shell's last lines scrolled the short terminal after the end, so the
  // frame is found where it went.
  const std::vector<std::string> rows = tmux.Rows();
  std::size_t top = 0;
  while (top + 1 < rows.size() && rows[top].find("╔") == std::string::npos) ++top;
  ASSERT_LT(top + 1, rows.size()) << tmux.Screen();
  EXPECT_EQ(Columns(rows[top], 10, 31), "╔" + Repeated("═", 20)) << tmux.Screen();
  // Nothing of the frame's right part wrapped onto the next row.
  EXPECT_EQ(Columns(rows[top + 1], 1, 30), "         ║") << tmux.Screen();
}

TEST(PosixTerminal, KeysArriveAsPcKeys) {
  TmuxSession tmux;
  PrepareShell(tmux);
  tmux.Run("$p keys");
  // A key pressed before the probe has the terminal would be the shell's.
  ASSERT_TRUE(tmux.WaitForText("keys:")) << tmux.Screen();
  const char* keys[] = {"F1", "F12", "Up", "Home", "DC", "M-x", "C-c", "a", "Enter"};
  for (const char* key : keys) tmux.Press(key);
  EXPECT_TRUE(tmux.WaitForText("keys: 0,59 0,134 0,72 0,71 0,83 0,45 3,0 97,0 13,0"))
      << tmux.Screen();
  tmux.Press("Escape");
  EXPECT_TRUE(tmux.WaitForText("13,0 27,0")) << tmux.Screen();
  tmux.Type("q");
}

TEST(PosixTerminal, ScrollMovesTheTerminalRowsUp) {
  TmuxSession tmux;
  PrepareShell(tmux);
  ASSERT_EQ(tmux.RunForExitStatus("$p scroll"), 0);
  const std::vector<std::string> rows = tmux.Rows();
  EXPECT_EQ(rows[3].substr(0, 4), "MARK") << tmux.Screen();
  EXPECT_NE(rows[4].substr(0, 4), "MARK") << tmux.Screen();
}

TEST(PosixTerminal, StoredCommandRunsOnceAfterTheEndWithTheLevel) {
  TmuxSession tmux({.environment = {"TOLVAR_DELIVERY=run"}});
  PrepareShell(tmux);
  ASSERT_EQ(tmux.RunForExitStatus("$p inject 'echo delivered-$((6*7))'"), 3);
  const std::string screen = tmux.Screen();
  const std::size_t first = screen.find("delivered-42");
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_EQ(screen.find("delivered-42", first + 1), std::string::npos) << screen;
}

TEST(PosixTerminal, StoredKeysAreTypedIntoTheTerminal) {
  TmuxSession tmux({.environment = {"TOLVAR_DELIVERY=type"}});
  PrepareShell(tmux);
  ASSERT_EQ(tmux.RunForExitStatus("$p inject 'echo typed-$((6*7))'"), 3);
  if (!tmux.WaitForText("typed-42", 2s)) {
    GTEST_SKIP() << "this system does not let a program type into its terminal (TIOCSTI)";
  }
  const std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("typed-42", screen.find("typed-42") + 1), std::string::npos) << screen;
}

TEST(PosixTerminal, WithoutATerminalTheImageIsKeptAndWrittenOut) {
  const std::string dump = TemporaryPath("screen-dump");
  std::remove(dump.c_str());
  // setsid: a session of its own, so no controlling terminal at all.
  const std::string command = "TOLVAR_SCREEN_DUMP=" + ShellQuoted(dump) + " timeout 10 setsid -w " +
                              ProbePath() + " error </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  std::stringstream text;
  text << std::ifstream(dump).rdbuf();
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(text, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(Columns(lines[4], 10, 10), "╔");
  EXPECT_EQ(lines[25 + 4].substr(18, 2), "3E");
  std::remove(dump.c_str());
}

}  // namespace
}  // namespace tolvar::testing
