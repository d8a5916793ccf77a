// The next reader of the terminal, met as users meet it in the shells and
// wrappers they use: typed at the prompt of bash, dash, zsh and fish, where
// the command shows once on the prompt line; run once under watch, sudo and
// a wrapper that gives the program a pty of its own, which no shell reads.
// Each case is judged by the command's effect and by the screen after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "program_in_terminal.h"
#include "pty_session.h"

namespace tolvar::testing {
namespace {

// Typed, the command changes the directory of the shell that reads it;
// either way it leaves its mark in sub/.
constexpr char kTyped[] = "cd sub; touch here.flg";

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class ReaderInTerminal : public ProgramInTerminal {
 protected:
  // Rows enough below the window for the shell's lines after the end.
  ReaderInTerminal() : ProgramInTerminal({.columns = 80, .rows = 40}) {}

  void SetUp() override {
    ProgramInTerminal::SetUp();
    fs::create_directory(fs::path(dir_) / "sub");
    Touch("HERE.TXT");
  }

  // Replaces the pane's shell with `shell`, `$t` still naming the program.
  void BecomeShell(const std::string& shell) {
    tmux_.Run("export t; exec " + shell);
    tmux_.Run("echo shell-\"\"ready");
    ASSERT_TRUE(tmux_.WaitForText("shell-ready\n")) << tmux_.Screen();
    ClearScreen();
  }

  std::string Program() { return ShellQuoted(BinaryPath()); }

  bool Appears(const std::string& name) {
    return WaitUntil([&] { return fs::exists(fs::path(dir_) / name); });
  }

  // The directory of the shell at the prompt, asked in words every shell
  // here understands; empty when it does not answer.
  std::string ShellDirectory() {
    const fs::path answer = fs::path(dir_) / ("pwd-" + std::to_string(++asked_) + ".txt");
    tmux_.Run("pwd >" + ShellQuoted(answer.string() + ".part") + "; mv " +
              ShellQuoted(answer.string() + ".part") + " " + ShellQuoted(answer.string()));
    if (!Appears(answer.filename().string())) return {};
    std::string directory;
    std::ifstream(answer) >> directory;
    return directory;
  }

  // How often the typed command shows on the screen, the program's own
  // command line (which names it after "/R:") not counted.
  int TimesTheTypedCommandShows() {
    const std::string screen = tmux_.Screen();
    const auto count = [&screen](const std::string& text) {
      int times = 0;
      for (std::size_t at = screen.find(text); at != std::string::npos;
           at = screen.find(text, at + 1)) {
        ++times;
      }
      return times;
    };
    return count(kTyped) - count(std::string("/R:") + kTyped);
  }

  // Starts the program at the prompt and waits for its command's effect.
  void TypedAtThePrompt() {
    tmux_.Run("$t /F:HERE.TXT '/R:" + std::string(kTyped) + "' 2>err.txt");
    ASSERT_TRUE(Appears("sub/here.flg")) << tmux_.Screen();
    EXPECT_EQ(ShellDirectory(), dir_ + "/sub") << tmux_.Screen();
    EXPECT_EQ(Read("err.txt"), "");
  }

  int asked_ = 0;
};

TEST_F(ReaderInTerminal, AtTheBashPromptTheCommandIsTypedAndShowsOnce) {
  BecomeShell("bash --norc --noprofile");
  TypedAtThePrompt();
  EXPECT_EQ(TimesTheTypedCommandShows(), 1) << tmux_.Screen();
}

TEST_F(ReaderInTerminal, AtTheZshPromptTheCommandIsTypedAndShowsOnce) {
  if (!Installed("zsh")) GTEST_SKIP() << "zsh is not installed (tools/prepare-machine test)";
  BecomeShell("zsh -f");
  TypedAtThePrompt();
  EXPECT_EQ(TimesTheTypedCommandShows(), 1) << tmux_.Screen();
}

TEST_F(ReaderInTerminal, AtTheFishPromptTheCommandIsTypedAndShowsOnce) {
  if (!Installed("fish")) GTEST_SKIP() << "fish is not installed (tools/prepare-machine test)";
  BecomeShell("fish --no-config");
  TypedAtThePrompt();
  EXPECT_EQ(TimesTheTypedCommandShows(), 1) << tmux_.Screen();
}

// dash has no line editor to draw the keys: they show at most once.
TEST_F(ReaderInTerminal, AtTheDashPromptTheCommandIsTypedAndShowsAtMostOnce) {
  BecomeShell("dash");
  TypedAtThePrompt();
  EXPECT_LE(TimesTheTypedCommandShows(), 1) << tmux_.Screen();
}

// A function typed at the prompt runs in the interactive shell itself.
TEST_F(ReaderInTerminal, AShellFunctionAtThePromptHasItsCommandTyped) {
  tmux_.Run("f() { $t /F:HERE.TXT '/R:" + std::string(kTyped) + "' 2>err.txt; }; f");
  ASSERT_TRUE(Appears("sub/here.flg")) << tmux_.Screen();
  EXPECT_EQ(ShellDirectory(), dir_ + "/sub") << tmux_.Screen();
  EXPECT_EQ(Read("err.txt"), "");
}

// watch runs each round through sh -c and holds the terminal meanwhile:
// every round's command runs, and nothing is left for the shell after.
TEST_F(ReaderInTerminal, UnderWatchEachRoundRunsItsCommand) {
  if (!Installed("watch")) GTEST_SKIP() << "watch is not installed (procps)";
  tmux_.Run(
      "watch -t -n 0.5 \"$t /F:HERE.TXT '/R:echo ran >>RAN.LOG' 2>>err.txt\"; echo "
      "watch-\"\"ended");
  WaitUntil([&] { return Read("RAN.LOG") == "ran\nran\n"; });
  tmux_.Press("C-c");
  ASSERT_TRUE(tmux_.WaitForText("watch-ended")) << tmux_.Screen();
  const std::string ran = Read("RAN.LOG");
  EXPECT_GE(ran.size(), std::string("ran\nran\n").size()) << ran;
  EXPECT_EQ(ran.find_first_not_of("ran\n"), std::string::npos) << ran;
  EXPECT_EQ(tmux_.RunForExitStatus("true"), 0);
  EXPECT_EQ(Read("RAN.LOG"), ran);
  EXPECT_EQ(Read("err.txt"), "");
  EXPECT_EQ(ShellDirectory(), dir_);
}

// Built as sudo's use_pty is: a new session on a new pty, led by a monitor
// that runs the program in a foreground group of its own and relays the
// user's terminal to it. Every shape of a job holds there, yet no shell
// reads that pty once the program has ended.
constexpr char kPtyWrapper[] = R"(import fcntl, os, select, signal, sys, termios, tty
master, inner = os.openpty()
monitor = os.fork()
if monitor == 0:
    os.close(master)
    os.setsid()
    fcntl.ioctl(inner, termios.TIOCSCTTY, 0)
    program = os.fork()
    if program == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(inner, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        for fd in (0, 1, 2):
            os.dup2(inner, fd)
        os.execvp(sys.argv[1], sys.argv[1:])
    _, status = os.waitpid(program, 0)
    os._exit(os.waitstatus_to_exitcode(status) & 255)
os.close(inner)
saved = termios.tcgetattr(0)
tty.setraw(0)
try:
    while True:
        ready, _, _ = select.select([0, master], [], [])
        if master in ready:
            try:
                data = os.read(master, 4096)
            except OSError:
                break
            if not data:
                break
            os.write(1, data)
        if 0 in ready:
            os.write(master, os.read(0, 4096))
finally:
    termios.tcsetattr(0, termios.TCSADRAIN, saved)
_, status = os.waitpid(monitor, 0)
sys.exit(os.waitstatus_to_exitcode(status))
)";

TEST_F(ReaderInTerminal, InAPtyWrapperLikeSudosTheCommandRunsOnce) {
  std::ofstream(fs::path(dir_) / "wrapper.py") << kPtyWrapper;
  EXPECT_EQ(tmux_.RunForExitStatus("python3 wrapper.py $t /F:HERE.TXT '/R:echo ran >>RAN.LOG'"), 3)
      << tmux_.Screen();
  EXPECT_EQ(Read("RAN.LOG"), "ran\n");
  EXPECT_EQ(tmux_.RunForExitStatus("true"), 0);
  EXPECT_EQ(Read("RAN.LOG"), "ran\n");
}

// sudo with use_pty (Debian's default) runs the program on a pty of its own.
TEST_F(ReaderInTerminal, UnderSudoWithUsePtyTheCommandRunsOnce) {
  if (!Installed("sudo")) GTEST_SKIP() << "sudo is not installed (tools/prepare-machine test)";
  if (std::system("sudo -V 2>/dev/null | grep -q 'Always run commands in a pseudo-tty' && sudo -n "
                  "true 2>/dev/null") != 0) {
    GTEST_SKIP() << "sudo cannot run here without a password, or use_pty is not set";
  }
  EXPECT_EQ(tmux_.RunForExitStatus("sudo -n -u \"$(id -un)\" $t /F:HERE.TXT "
                                   "'/R:echo ran >>RAN.LOG' 2>err.txt"),
            3)
      << tmux_.Screen();
  EXPECT_EQ(Read("RAN.LOG"), "ran\n");
  EXPECT_EQ(Read("err.txt"), "");
  EXPECT_EQ(tmux_.RunForExitStatus("true"), 0);
  EXPECT_EQ(Read("RAN.LOG"), "ran\n");
}

// The facts of the next reader cost two small reads of the parent's files
// (its stat and its arguments), and only at an end with a command to
// deliver: a run without one reads neither.
TEST(ReaderFacts, TheParentsFilesAreReadOnlyAtAnEndWithACommandToDeliver) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  TemporaryDirectory temporary("tolvar-reader-facts");
  const fs::path dir = temporary.Path();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "HERE.TXT") << "x";
  struct Case {
    const char* command;
    int reads;
  };
  for (const Case c : {Case{" '/R:true'", 1}, Case{"", 0}}) {
    SCOPED_TRACE(c.command);
    const fs::path log = dir / "trace.log";
    fs::remove(log);
    // strace starts the program: its parent is strace, whose pid the log's
    // first line does not name, so any other process's file counts. The leak
    // check of a sanitized build cannot run under a tracer and would fail
    // the program's end.
    PtySession pty("cd " + ShellQuoted(dir.string()) +
                   " && exec env ASAN_OPTIONS=detect_leaks=0 strace -qq -e trace=openat -o " +
                   ShellQuoted(log.string()) + " $t /F:HERE.TXT" + c.command);
    ASSERT_EQ(pty.WaitForExit(), 3);
    std::ifstream in(log);
    int stats = 0;
    int argumentLists = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.find("\"/proc/") == std::string::npos ||
          line.find("/proc/self") != std::string::npos) {
        continue;
      }
      if (line.find("/stat\"") != std::string::npos) ++stats;
      if (line.find("/cmdline\"") != std::string::npos) ++argumentLists;
    }
    EXPECT_EQ(stats, c.reads);
    EXPECT_EQ(argumentLists, c.reads);
  }
}

}  // namespace
}  // namespace tolvar::testing
