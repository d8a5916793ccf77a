// The real program at a shell prompt in tmux, as a user meets it beyond the
// plain run: the command typed into the user's own shell, keys typed ahead,
// unknown keys, a resize, stop and continue, signals, a background run and
// a command that cannot be delivered.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "process_probe.h"
#include "program_in_terminal.h"
#include "screen_text.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the program through a shell that writes its process id first, so
// that a test can signal it.
std::string WithPidFile(const std::string& pidFile, const std::string& arguments) {
  return R"(sh -c 'echo $$ >)" + pidFile + R"(; exec "$0" "$@"' $t )" + arguments;
}

// Typed at the shell: whether its terminal is in canonical mode. The empty
// quotes keep the typed line itself from showing the answer.
constexpr std::string_view kLineMode =
    R"sh(case "$(stty -a)" in *-icanon*) echo "mode=""raw";; *) echo "mode=""cooked";; esac)sh";

// Brought to the foreground and ended by Ctrl-C, a key: "fg-exit=1".
constexpr std::string_view kForeground = R"(fg; echo "fg-exit=$?")";

int RowOf(const std::vector<std::string>& rows, std::string_view text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A captured row without the blanks at its end, which tmux may leave out.
std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

class SignalledProgram : public ProgramInTerminal {
 protected:
  using ProgramInTerminal::ProgramInTerminal;
  // The process id the program's shell wrote, once the program sleeps in
  // its pause.
  int AwaitPid(const std::string& pidFile) {
    WaitUntilWritten(fs::path(dir_) / pidFile, 5s);
    EXPECT_TRUE(tmux_.WaitForText("seconds for file -")) << tmux_.Screen();
    const int pid = std::atoi(Read(pidFile).c_str());
    EXPECT_TRUE(pid > 0 && WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
    return pid;
  }
  // Stopped, continued with bg, then brought back with fg, in the shell running now.
  void ContinueInTheBackgroundThenBringBack();
};

TEST_F(ProgramInTerminal, TheDefaultDeliveryTypesTheCommandIntoTheUsersOwnShell) {
  fs::create_directory(fs::path(dir_) / "sub");
  Touch("here.txt");
  // A cd takes effect in the shell at the prompt, and a function of that
  // shell is there for the command: neither would be through /bin/sh -c.
  ASSERT_EQ(tmux_.RunForExitStatus("$t /F:HERE.TXT '/R:cd sub'"), 3);
  tmux_.Run("pwd");
  EXPECT_TRUE(tmux_.WaitForText(dir_ + "/sub")) << tmux_.Screen();
  tmux_.Run(R"sh(clear; cd ..; greet() { echo "hello-from-$(($1 * 7))"; })sh");
  ASSERT_EQ(tmux_.RunForExitStatus("$t /F:here.txt '/R:greet 6'"), 3);
  // Only the function's output can show 42.
  EXPECT_TRUE(tmux_.WaitForText("hello-from-42")) << tmux_.Screen();
}

TEST_F(ProgramInTerminal, AKeyEndsALongPauseAtOnceAndWhatFollowsItIsLeftForTheShell) {
  tmux_.Run(R"($t /F:NEVER.TXT /D:30; echo "exit=$?")");
  WaitUntilPaused();
  const Clock::time_point typed = Clock::now();
  tmux_.Type("qecho typed-$((6 * 7))");
  ASSERT_TRUE(tmux_.WaitForText("exit=1", 5s)) << tmux_.Screen();
  // Not at the end of the 30-second pause.
  EXPECT_LT(Clock::now() - typed, 3s);
  // Enter only once the terminal is the shell's again: pressed while the
  // program still had it raw, it would stay a carriage return, which the
  // line-reading sh never takes for the end of the line.
  tmux_.Press("Enter");
  // The rest reached the shell, which ran it.
  EXPECT_TRUE(tmux_.WaitForText("typed-42")) << tmux_.Screen();
}

TEST_F(ProgramInTerminal, KeysTypedBeforeTheStartReachTheShell) {
  Touch("here.txt");
  // Typed while the shell waits for "go" before it starts the program,
  // which finds its file at once.
  tmux_.Run(R"(until [ -e go ]; do sleep 0.01; done; $t /F:HERE.TXT; echo "exit=$?")");
  tmux_.Type("echo early-$((6 * 7))");
  tmux_.Press("Enter");
  ASSERT_TRUE(tmux_.WaitForText("echo early-$((6 * 7))")) << tmux_.Screen();  // echoed: queued
  Touch("go");
  ASSERT_TRUE(tmux_.WaitForText("exit=3")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitForText("early-42")) << tmux_.Screen();
}

TEST_F(ProgramInTerminal, AKeyTheDecoderDoesNotKnowStillEndsTheWait) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  for (const Case& c : {Case{"keypad 5", "\x1b[E"}, Case{"F13", "\x1b[25~"},
                        Case{"Shift-F13 of xterm", "\x1b[1;2P"}}) {
    ClearScreen();
    tmux_.Run(R"($t /F:NEVER.TXT /D:30; echo "exit=$?")");
    WaitUntilWaiting();
    tmux_.SendBytes(c.bytes);
    ASSERT_TRUE(tmux_.WaitForText("exit=1", 5s)) << c.name << "\n" << tmux_.Screen();
    tmux_.Run(R"(echo "after=[$(dd bs=1 count=0 2>/dev/null)]")");
    ASSERT_TRUE(tmux_.WaitForText("after=[]")) << c.name << "\n" << tmux_.Screen();
    EXPECT_EQ(tmux_.Screen().find("25~"), std::string::npos) << c.name;
  }
}

TEST_F(ProgramInTerminal, AResizePaintsTheWholeWindowAgainAtOnce) {
  tmux_.Run(R"($t /F:NEVER.TXT /D:30 /M:2; echo "exit=$?")");
  WaitUntilPaused();
  const std::vector<std::string> before = tmux_.Rows();
  // The rows as the terminal clips them; tmux itself would wrap them anew.
  const auto clipped = [&](const std::vector<std::string>& rows) {
    for (int row : {7, 11, 17}) {
      if (Trimmed(Columns(rows[row - 1], 1, 60)) != Trimmed(Columns(before[row - 1], 1, 60))) {
        return false;
      }
    }
    return true;
  };
  tmux_.Resize(60, 25);
  EXPECT_TRUE(tmux_.WaitForRows(clipped)) << tmux_.Screen();
  const std::vector<std::string> narrow = tmux_.Rows();
  // Clipped at the new last column, never wrapped onto the next row.
  for (int row : {7, 11, 17}) {
    EXPECT_EQ(Trimmed(Columns(narrow[row - 1], 1, 60)), Trimmed(Columns(before[row - 1], 1, 60)))
        << "row " << row << "\n"
        << tmux_.Screen();
  }
  tmux_.Resize(80, 25);
  EXPECT_TRUE(tmux_.WaitForRows([&](const std::vector<std::string>& rows) {
    return std::equal(rows.begin() + 6, rows.begin() + 17, before.begin() + 6);
  })) << tmux_.Screen();
  const std::vector<std::string> after = tmux_.Rows();
  for (int row = 7; row <= 17; ++row) {
    EXPECT_EQ(after[row - 1], before[row - 1]) << "row " << row << "\n" << tmux_.Screen();
  }
  // The pause goes on: still waiting, a key still ends it.
  tmux_.Press("q");
  EXPECT_TRUE(tmux_.WaitForText("exit=1", 5s)) << tmux_.Screen();
}

TEST_F(SignalledProgram, StoppedAndContinuedItGivesTheTerminalBackAndTakesItAgain) {
  for (const int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(stop == SIGTSTP ? "SIGTSTP" : "SIGSTOP");
    fs::remove(fs::path(dir_) / "pid");
    tmux_.Run("clear; " + WithPidFile("pid", "/F:NEVER.TXT /D:30"));
    const int pid = AwaitPid("pid");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, stop), 0);
    ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
    if (stop == SIGTSTP) {
      // Given back before it stopped: the shell has its cooked terminal.
      tmux_.Run("clear; " + std::string(kLineMode));
      EXPECT_TRUE(tmux_.WaitForText("mode=cooked")) << tmux_.Screen();
      tmux_.Run("clear; " + std::string(kForeground));
    } else {
      // SIGSTOP cannot be caught: the terminal stays raw, where only a line
      // feed ends the shell's line. The stopped window is cleared first, so
      // that only the continued program's is awaited below.
      tmux_.Type(R"(clear; echo stopped-""cleared)");
      tmux_.Press("C-j");
      ASSERT_TRUE(tmux_.WaitForText("stopped-cleared")) << tmux_.Screen();
      tmux_.Type("clear; " + std::string(kForeground));
      tmux_.Press("C-j");
    }
    // Continued, it paints its whole window again over what the shell wrote.
    ASSERT_TRUE(tmux_.WaitForText("seconds for file -")) << tmux_.Screen();
    EXPECT_TRUE(tmux_.WaitForText("Tolvar 1.0")) << tmux_.Screen();
    // Raw again: Ctrl-C is a key that ends the wait, not a signal (130).
    ASSERT_TRUE(WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
    tmux_.Press("C-c");
    ASSERT_TRUE(tmux_.WaitForText("fg-exit=1", 5s)) << tmux_.Screen();
    tmux_.Run("clear; " + std::string(kLineMode));
    EXPECT_TRUE(tmux_.WaitForText("mode=cooked")) << tmux_.Screen();
  }
}

// The shell scrolls the stopped window away; continued, the program shows
// one window below the shell's last lines, and ends below it.
TEST_F(SignalledProgram, ContinuedOnAScrolledScreenItShowsOneWindowBelowTheShellsLines) {
  tmux_.Run(WithPidFile("pid", "/F:NEVER.TXT /D:30"));
  const int pid = AwaitPid("pid");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
  tmux_.Run("seq 1 40 | sed 's/^/line-/'; " + std::string(kForeground));
  ASSERT_TRUE(tmux_.WaitForText("line-40")) << tmux_.Screen();
  ASSERT_TRUE(tmux_.WaitForText("seconds for file -")) << tmux_.Screen();
  // The window painted in full: the program is back in its pause.
  ASSERT_TRUE(WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
  std::vector<std::string> rows = tmux_.Rows();
  int titles = 0;
  for (const std::string& row : rows) titles += row.find("Tolvar 1.0") != std::string::npos;
  EXPECT_EQ(titles, 1) << tmux_.Screen();
  EXPECT_EQ(RowOf(rows, "Tolvar 1.0"), 7) << tmux_.Screen();
  // The shell's lines stay above the window, none covered.
  EXPECT_GE(RowOf(rows, "line-40"), 1) << tmux_.Screen();
  EXPECT_LT(RowOf(rows, "line-40"), 7) << tmux_.Screen();
  tmux_.Press("C-c");
  ASSERT_TRUE(tmux_.WaitForText("fg-exit=1", 5s)) << tmux_.Screen();
  rows = tmux_.Rows();
  // The end's row: the screen's row 18, the shadow's, below the frame.
  EXPECT_EQ(RowOf(rows, "fg-exit=1"), 18) << tmux_.Screen();
  EXPECT_EQ(RowOf(rows, "Tolvar 1.0"), 7) << tmux_.Screen();
}

TEST_F(SignalledProgram, ContinuedInTheBackgroundItLeavesTheTerminalToTheShell) {
  for (const char* shell : {"sh", "bash --norc --noprofile"}) {
    SCOPED_TRACE(shell);
    tmux_.Run(std::string(R"(clear; t="$t" exec )") + shell);
    tmux_.Run("PS1='$ '; rm -f pid");
    ContinueInTheBackgroundThenBringBack();
  }
}

void SignalledProgram::ContinueInTheBackgroundThenBringBack() {
  tmux_.Run("clear; " + WithPidFile("pid", "/F:NEVER.TXT /D:30"));
  const int pid = AwaitPid("pid");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
  tmux_.Run("clear; bg");
  LetTimePass(1500ms);
  // Running on in the background: it neither stops for the terminal nor
  // paints on it, and the shell's line stays cooked.
  tmux_.Run("clear; jobs; " + std::string(kLineMode));
  ASSERT_TRUE(tmux_.WaitForText("mode=cooked")) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("Running"), std::string::npos) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("Tolvar 1.0"), std::string::npos) << tmux_.Screen();
  // Brought back to the foreground, it takes the terminal again.
  tmux_.Run("clear; " + std::string(kForeground));
  ASSERT_TRUE(tmux_.WaitForText("Tolvar 1.0")) << tmux_.Screen();
  ASSERT_TRUE(WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
  tmux_.Press("C-c");
  EXPECT_TRUE(tmux_.WaitForText("fg-exit=1", 5s)) << tmux_.Screen();
}

TEST_F(SignalledProgram, EndedBySignalsTheTerminalIsBackAndThePromptBelowTheWindow) {
  struct Case {
    int signal;
    const char* name;
  };
  for (const Case& c :
       {Case{SIGTERM, "TERM"}, Case{SIGHUP, "HUP"}, Case{SIGINT, "INT"}, Case{SIGQUIT, "QUIT"}}) {
    const std::string pidFile = "pid-" + std::string(c.name);
    tmux_.Run("clear; checked " + WithPidFile(pidFile, "/F:NEVER.TXT /D:1"));
    const int pid = AwaitPid(pidFile);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal), 0);
    const std::string told = "tty=same exit=" + std::to_string(128 + c.signal);
    ASSERT_TRUE(tmux_.WaitForText(told)) << c.name << "\n" << tmux_.Screen();
    // The window's shadow is on row 18.
    EXPECT_EQ(RowOf(tmux_.Rows(), told), 19) << c.name << "\n" << tmux_.Screen();
  }
}

// A terminal of 19 rows: the window's shadow on its second-to-last row.
class SignalledOnAShortTerminal : public SignalledProgram {
 protected:
  SignalledOnAShortTerminal()
      : SignalledProgram(TmuxSession::Options{.columns = 80, .rows = 19, .environment = {}}) {}
};

TEST_F(SignalledOnAShortTerminal, TheRowBelowTheWindowIsTheLastAndNothingScrolls) {
  tmux_.Run("clear; checked " + WithPidFile("pid", "/F:NEVER.TXT /D:1"));
  const int pid = AwaitPid("pid");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const std::string told = "tty=same exit=" + std::to_string(128 + SIGTERM);
  ASSERT_TRUE(tmux_.WaitForText(told)) << tmux_.Screen();
  const std::vector<std::string> rows = tmux_.Rows();
  // Told on the last row, then the shell's next prompt scrolled the view
  // once; a scroll of the program's own would have put the title on row 5.
  EXPECT_EQ(RowOf(rows, told), 18) << tmux_.Screen();
  EXPECT_EQ(RowOf(rows, "Tolvar 1.0"), 6) << tmux_.Screen();
}

// A terminal of 120 rows: its cursor reports have three-digit rows.
class ProgramOnATallTerminal : public SignalledProgram {
 protected:
  ProgramOnATallTerminal()
      : SignalledProgram(TmuxSession::Options{.columns = 80, .rows = 120, .environment = {}}) {}
};

TEST_F(ProgramOnATallTerminal, TheWindowIsNearAPromptBeyondRow99AndGoesBelowTheShellAfterAStop) {
  // The prompt on row 110: the screen is rows 86 to 110, its row 7 is row 92.
  tmux_.Run(R"(clear; printf '\033[110;1H'; )" + WithPidFile("pid", "/F:NEVER.TXT /D:30"));
  const int pid = AwaitPid("pid");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(RowOf(tmux_.Rows(), "Tolvar 1.0"), 92) << tmux_.Screen();
  // Stopped, the shell writes below the window, down to row 109 or so;
  // continued, the screen's rows would reach below the terminal, so the
  // view scrolls until they end on its last row.
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
  tmux_.Run("echo shell-wrote; " + std::string(kForeground));
  ASSERT_TRUE(tmux_.WaitForText("shell-wrote")) << tmux_.Screen();
  ASSERT_TRUE(tmux_.WaitForText("seconds for file -")) << tmux_.Screen();
  // The window painted in full: the program is back in its pause.
  ASSERT_TRUE(WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
  const std::vector<std::string> rows = tmux_.Rows();
  int title = 0;  // the lowest: the stopped window's stays above, as the terminal keeps it
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
    if (rows[row - 1].find("Tolvar 1.0") != std::string::npos) title = row;
  }
  EXPECT_EQ(title, 120 - 25 + 7) << tmux_.Screen();
  EXPECT_LT(RowOf(rows, "shell-wrote"), title) << tmux_.Screen();
  EXPECT_EQ(Columns(rows[title + 3], 22, 56), "Testing every 30 seconds for file -")
      << tmux_.Screen();
  tmux_.Press("C-c");
  EXPECT_TRUE(tmux_.WaitForText("fg-exit=1", 5s)) << tmux_.Screen();
}

// In the background the program neither stops for the terminal nor paints
// on it, and runs its command when the file comes. nohup gives it besides
// a standard input it cannot read: that is no end of input, the wait goes on.
TEST_F(ProgramInTerminal, StartedInTheBackgroundItLeavesTheTerminalAloneAndRunsItsCommand) {
  struct Case {
    const char* start;
    std::chrono::milliseconds aWhile;  // a few of its tests
  };
  for (const Case& c : {Case{"", 1500ms}, Case{"nohup ", 2500ms}}) {
    SCOPED_TRACE(c.start);
    ClearScreen();
    fs::remove(fs::path(dir_) / "late.txt");
    fs::remove(fs::path(dir_) / "log.txt");
    tmux_.Run(c.start +
              std::string(R"($t /F:LATE.TXT /D:1 '/R:echo ran-once >>log.txt' & echo start""ed)"));
    ASSERT_TRUE(tmux_.WaitForText("started")) << tmux_.Screen();
    LetTimePass(c.aWhile);
    tmux_.Run(R"(jobs; echo ali""ve)");
    ASSERT_TRUE(tmux_.WaitForText("alive")) << tmux_.Screen();
    const std::string screen = tmux_.Screen();
    EXPECT_NE(screen.find("Running"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Stopped"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Tolvar 1.0"), std::string::npos) << screen;
    Touch("late.txt");
    tmux_.Run(R"(wait $!; echo "bg-exit=$?")");
    ASSERT_TRUE(tmux_.WaitForText("bg-exit=3")) << tmux_.Screen();
    EXPECT_EQ(Read("log.txt"), "ran-once\n");
    // The shell's terminal settings were never touched.
    tmux_.Run(std::string(kLineMode));
    EXPECT_TRUE(tmux_.WaitForText("mode=cooked")) << tmux_.Screen();
  }
}

// dash continues the job at fg with SIGCONT; bash, for a job that runs,
// sends nothing, and a long pause must not hide the window either.
TEST_F(ProgramInTerminal, StartedInTheBackgroundItTakesTheTerminalAtFg) {
  for (const char* shell : {"sh", "bash --norc --noprofile"}) {
    SCOPED_TRACE(shell);
    tmux_.Run(std::string(R"(clear; t="$t" exec )") + shell);
    tmux_.Run(R"(PS1='$ '; clear; $t /F:NEVER.TXT /D:60 & echo start""ed)");
    ASSERT_TRUE(tmux_.WaitForText("started")) << tmux_.Screen();
    LetTimePass(1500ms);
    EXPECT_EQ(tmux_.Screen().find("Tolvar 1.0"), std::string::npos) << tmux_.Screen();
    tmux_.Run("clear; " + std::string(kForeground));
    // In the foreground now: the window shows and Ctrl-C is a key, not a signal.
    ASSERT_TRUE(tmux_.WaitForText("seconds for file -", 5s)) << tmux_.Screen();
    WaitUntilPaused();
    tmux_.Press("C-c");
    ASSERT_TRUE(tmux_.WaitForText("fg-exit=1", 5s)) << tmux_.Screen();
    tmux_.Run("clear; " + std::string(kLineMode));
    EXPECT_TRUE(tmux_.WaitForText("mode=cooked")) << tmux_.Screen();
  }
}

TEST_F(ProgramInTerminal, ACommandOfAnyLengthRunsAndOneThatCannotBeDeliveredIsTold) {
  Touch("here.txt");
  // Longer than a terminal's line: the shell reads the command from a script.
  const std::string padding(6000, 'x');
  const auto script = [&](const char* name, const char* delivery, const char* command) {
    std::ofstream(fs::path(dir_) / name)
        << "TOLVAR_DELIVERY=" << delivery << R"( "$t" /F:HERE.TXT '/R:)" << command << " #"
        << padding << "' 2>err.txt\n";
  };
  // Run: no limit but the program's string space.
  script("run.sh", "run", "echo long-ran >>log.txt");
  EXPECT_EQ(tmux_.RunForExitStatus(". ./run.sh"), 3);
  EXPECT_EQ(Read("log.txt"), "long-ran\n");
  EXPECT_EQ(Read("err.txt"), "");
  // Typing forced, too long for the terminal's queue: one line says so.
  script("type.sh", "type", "echo typed >>log.txt");
  EXPECT_EQ(tmux_.RunForExitStatus(". ./type.sh"), 3);
  const std::string told = Read("err.txt");
  EXPECT_NE(told.find("tolvar: command not delivered"), std::string::npos) << told;
  EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
  LetTimePass(300ms);
  EXPECT_EQ(Read("log.txt"), "long-ran\n");
}

}  // namespace
}  // namespace tolvar::testing
