// A command run through /bin/sh, met as a user meets it: it has the terminal
// while it runs (it reads a line, Ctrl-C reaches it) and the program takes
// the terminal back after; a SIGTERM or SIGHUP sent to the program reaches
// the whole command, and nothing of it is left when the program has ended.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "program_in_terminal.h"
#include "pty_session.h"

namespace tolvar::testing {
namespace {

class CommandInTerminal : public ProgramInTerminal {
 protected:
  void SetUp() override {
    ProgramInTerminal::SetUp();
    Touch("HERE.TXT");
  }
};

// Ctrl-C goes to the terminal's foreground group: the command's, while it runs.
TEST_F(CommandInTerminal, CtrlCReachesTheRunningCommand) {
  tmux_.Run(
      "TOLVAR_DELIVERY=run $t /F:HERE.TXT '/R:echo started; sleep 30; echo finished "
      ">fin.txt'; echo \"status=$?\"");
  ASSERT_TRUE(tmux_.WaitForText("\nstarted\n")) << tmux_.Screen();
  tmux_.Press("C-c");
  ASSERT_TRUE(tmux_.WaitForText("status=3")) << tmux_.Screen();
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "fin.txt"));
}

// Ctrl-Z stops the command, and with it the program's job, as the shell
// above shows; fg continues both, and the command runs to its end.
TEST_F(CommandInTerminal, CtrlZStopsTheCommandWithTheProgramAndFgContinuesBoth) {
  tmux_.Run(
      "TOLVAR_DELIVERY=run $t /F:HERE.TXT '/R:echo started; sleep 3; echo finished "
      ">fin.txt'");
  ASSERT_TRUE(tmux_.WaitForText("\nstarted\n")) << tmux_.Screen();
  tmux_.Press("C-z");
  ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "fin.txt"));
  EXPECT_EQ(tmux_.RunForExitStatus("fg"), 3) << tmux_.Screen();
  EXPECT_EQ(Read("fin.txt"), "finished\n");
}

TEST_F(CommandInTerminal, TheCommandReadsALineFromTheTerminal) {
  tmux_.Run(
      "TOLVAR_DELIVERY=run $t /F:HERE.TXT '/R:echo asking; read line; echo \"got $line\" "
      ">got.txt'; echo \"status=$?\"");
  ASSERT_TRUE(tmux_.WaitForText("\nasking\n")) << tmux_.Screen();
  tmux_.Run("hello");
  ASSERT_TRUE(tmux_.WaitForText("status=3")) << tmux_.Screen();
  EXPECT_EQ(Read("got.txt"), "got hello\n");
}

// The script's shell shares the program's group: it reads the terminal
// after the command only because the program took the terminal back.
TEST_F(CommandInTerminal, AScriptReadsTheTerminalAfterItsCommand) {
  std::ofstream(fs::path(dir_) / "job.sh")
      << ShellQuoted(BinaryPath()) << " /F:HERE.TXT '/R:echo command-ran'\n"
      << "echo reading; read line; echo \"got $line\" >got.txt\n";
  tmux_.Run("sh ./job.sh; echo \"status=$?\"");
  ASSERT_TRUE(tmux_.WaitForText("\nreading\n")) << tmux_.Screen();
  tmux_.Run("again");
  ASSERT_TRUE(tmux_.WaitForText("status=0")) << tmux_.Screen();
  EXPECT_EQ(Read("got.txt"), "got again\n");
  EXPECT_TRUE(tmux_.WaitForText("\ncommand-ran\n")) << tmux_.Screen();
}

class CommandOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    std::ofstream(dir_ / "HERE.TXT") << "x";
  }
  std::string Read(const std::string& name) const { return temporary_.Read(name); }
  // The program itself on a pty of its own (the shell execs it): the
  // session's pid is the program's.
  std::string Program(const std::string& arguments) const {
    return "cd " + ShellQuoted(dir_.string()) + " && exec " + arguments;
  }
  bool Appears(const std::string& name) const {
    return WaitUntil([&] { return !Read(name).empty(); });
  }

  TemporaryDirectory temporary_{"tolvar-signals"};
  const fs::path dir_ = temporary_.Path();
};

// dash runs the script as a child of its own: the script's trap runs (a
// second late), its child ends, and the program ends with 128 + n only
// once nothing of the command is left.
TEST_F(CommandOnPty, ASignalReachesAScriptThatTrapsItAndTheChildItStarted) {
  struct Case {
    int signal;
    const char* name;
  };
  for (const Case c : {Case{SIGTERM, "TERM"}, Case{SIGHUP, "HUP"}}) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"child.txt", "trap.txt"}) fs::remove(dir_ / name);
    std::ofstream(dir_ / "slow") << "trap 'sleep 1; echo trapped-" << c.name
                                 << " >trap.txt; exit 5' " << c.name << "\n"
                                 << "sleep 30 &\necho $! >child.txt\nwait\n";
    PtySession pty(Program("$t /F:HERE.TXT '/R:sh slow'"));
    ASSERT_TRUE(Appears("child.txt"));
    const pid_t child = static_cast<pid_t>(std::atoi(Read("child.txt").c_str()));
    ASSERT_EQ(kill(pty.Pid(), c.signal), 0);
    EXPECT_EQ(pty.WaitForExit(), 128 + c.signal);
    EXPECT_EQ(Read("trap.txt"), std::string("trapped-") + c.name + "\n");
    errno = 0;
    EXPECT_EQ(kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
}

// A command stopped from outside is continued with the signal passed on,
// so that its trap can answer it.
TEST_F(CommandOnPty, AStoppedCommandIsContinuedToAnswerTheSignal) {
  std::ofstream(dir_ / "slow") << "trap 'echo trapped >trap.txt; exit 5' TERM\n"
                               << "echo $$ >script.txt\nwhile :; do sleep 1; done\n";
  PtySession pty(Program("$t /F:HERE.TXT '/R:sh slow'"));
  ASSERT_TRUE(Appears("script.txt"));
  ASSERT_EQ(kill(static_cast<pid_t>(std::atoi(Read("script.txt").c_str())), SIGSTOP), 0);
  ASSERT_EQ(kill(pty.Pid(), SIGTERM), 0);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  EXPECT_EQ(Read("trap.txt"), "trapped\n");
}

// Under nohup a hang-up is nobody's: the command runs on to its end and the
// program ends with its level.
TEST_F(CommandOnPty, AHangUpIgnoredAtTheStartStaysIgnoredWhileTheCommandRuns) {
  PtySession pty(
      Program("env --ignore-signal=HUP $t /F:HERE.TXT "
              "'/R:echo started >started.txt; sleep 1; echo done >done.txt'"));
  ASSERT_TRUE(Appears("started.txt"));
  ASSERT_EQ(kill(pty.Pid(), SIGHUP), 0);
  EXPECT_EQ(pty.WaitForExit(), 3);
  EXPECT_EQ(Read("done.txt"), "done\n");
}

}  // namespace
}  // namespace tolvar::testing
