// Who reads the terminal once the program has ended, met as a user meets it:
// the command is typed only where a shell is proven to read the terminal
// after the program, and run once through /bin/sh -c everywhere else. Each case is
// judged by the command's effect.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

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

// Typed, the command changes the directory of the shell that reads it;
// either way it leaves its mark in sub/.
constexpr char kCommand[] = "'/R:cd sub; touch here.flg'";

class DeliveryInTerminal : public ProgramInTerminal {
 protected:
  void SetUp() override {
    ProgramInTerminal::SetUp();
    fs::create_directory(fs::path(dir_) / "sub");
    Touch("HERE.TXT");
  }

  bool MarkAppears() {
    return WaitUntil([&] { return fs::exists(fs::path(dir_) / "sub" / "here.flg"); });
  }

  // Whether the shell at the prompt now stands in sub/, where only a typed
  // command can have taken it.
  bool ShellMovedIntoSub() {
    const std::optional<int> status =
        tmux_.RunForExitStatus("test \"$PWD\" = " + ShellQuoted(dir_ + "/sub"));
    return status == 0;
  }

  std::string Program() { return ShellQuoted(BinaryPath()); }
};

TEST_F(DeliveryInTerminal, AJobOfTheInteractiveShellHasItsCommandTypedForThatShell) {
  EXPECT_EQ(tmux_.RunForExitStatus("$t /F:HERE.TXT " + std::string(kCommand) + " 2>err.txt"), 3);
  EXPECT_TRUE(MarkAppears());
  EXPECT_TRUE(ShellMovedIntoSub()) << tmux_.Screen();
  EXPECT_EQ(Read("err.txt"), "");
}

// A script's later lines would take typed keys, and its author expects the
// command before the next line: each Tolvar of the script runs its command
// at its end, in order, and nothing is left for the shell at the prompt.
TEST_F(DeliveryInTerminal, AScriptRunsEachCommandBeforeItsNextLine) {
  for (const char* shell : {"sh", "bash"}) {
    SCOPED_TRACE(shell);
    fs::remove(fs::path(dir_) / "RUN.LOG");
    std::ofstream(fs::path(dir_) / "job.sh")
        << Program() << " /F:HERE.TXT '/R:echo one >>RUN.LOG' 2>err.txt\n"
        << "echo after-one >>RUN.LOG\n"
        << Program() << " /F:HERE.TXT '/R:echo two >>RUN.LOG' 2>>err.txt\n"
        << "echo after-two >>RUN.LOG\n";
    EXPECT_EQ(tmux_.RunForExitStatus(std::string(shell) + " ./job.sh"), 0);
    EXPECT_EQ(Read("RUN.LOG"), "one\nafter-one\ntwo\nafter-two\n");
    EXPECT_EQ(Read("err.txt"), "");
    // Nothing was typed for the shell at the prompt to run after the script.
    EXPECT_EQ(tmux_.RunForExitStatus("true"), 0);
    EXPECT_EQ(Read("RUN.LOG"), "one\nafter-one\ntwo\nafter-two\n");
  }
}

// The shell of a nested interactive shell that became the program is gone
// when it ends; the outer shell, whose job it was, reads the terminal.
TEST_F(DeliveryInTerminal, ExecInAShellThatIsAJobTypesForTheShellAbove) {
  tmux_.Run("sh -i");
  tmux_.Run("exec " + Program() + " /F:HERE.TXT " + kCommand + " 2>err.txt");
  EXPECT_TRUE(MarkAppears()) << tmux_.Screen();
  EXPECT_TRUE(ShellMovedIntoSub()) << tmux_.Screen();
  EXPECT_EQ(Read("err.txt"), "");
}

TEST_F(DeliveryInTerminal, UnderScriptTheCommandRunsOnceAndNothingIsTold) {
  tmux_.Run("script -q -c \"$t /F:HERE.TXT " + std::string(kCommand) +
            " 2>err.txt\" /dev/null; echo script-ended");
  ASSERT_TRUE(tmux_.WaitForText("script-ended", 20s)) << tmux_.Screen();
  EXPECT_TRUE(MarkAppears());
  EXPECT_FALSE(ShellMovedIntoSub()) << tmux_.Screen();
  EXPECT_EQ(Read("err.txt"), "");
}

// The pane's shell leads the session: after exec nobody is left to read.
TEST_F(DeliveryInTerminal, ExecInTheShellThatLeadsTheSessionRunsTheCommand) {
  tmux_.Run("exec $t /F:HERE.TXT " + std::string(kCommand) + " 2>err.txt");
  EXPECT_TRUE(MarkAppears());
  EXPECT_EQ(Read("err.txt"), "");
}

class DeliveryOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    std::ofstream(dir_ / "HERE.TXT") << "x";
  }
  std::string Read(const std::string& name) const { return temporary_.Read(name); }
  // The program started in its directory, in a pty session of its own.
  std::string InDirectory(const std::string& command) const {
    return "cd " + ShellQuoted(dir_.string()) + " && " + command;
  }

  TemporaryDirectory temporary_{"tolvar-delivery"};
  const fs::path dir_ = temporary_.Path();
};

// A session of its own on a pty (setsid, a terminal emulator's first
// program): the program, or the shell that started it, leads the session.
TEST_F(DeliveryOnPty, InASessionOfItsOwnTheCommandRuns) {
  for (const char* start : {"$t", "exec $t"}) {
    SCOPED_TRACE(start);
    PtySession pty(
        InDirectory(std::string(start) + " /F:HERE.TXT '/R:echo ran >>ran.txt' 2>err.txt"));
    EXPECT_EQ(pty.WaitForExit(), 3);
    EXPECT_EQ(Read("ran.txt"), "ran\n");
    EXPECT_EQ(Read("err.txt"), "");
    fs::remove(dir_ / "ran.txt");
  }
}

// The command starts as a shell would start it: Ctrl-C, Ctrl-\ and a closed
// pipe do what they do by default; a hang-up is ignored only where it was
// ignored when the program started (nohup).
TEST_F(DeliveryOnPty, TheCommandStartsWithTheSignalsAShellGivesIt) {
  constexpr unsigned long long kHangUp = 1ULL << (SIGHUP - 1);
  constexpr unsigned long long kOthers =
      1ULL << (SIGINT - 1) | 1ULL << (SIGQUIT - 1) | 1ULL << (SIGPIPE - 1);
  struct Case {
    const char* start;
    bool hangUpIgnored;
  };
  const Case cases[] = {
      {"env --default-signal=HUP,INT,QUIT,PIPE $t", false},
      {"env --default-signal=INT,QUIT,PIPE --ignore-signal=HUP $t", true},
  };
  // A "/" would end the switch: the script names the status file.
  std::ofstream(dir_ / "ignored.sh") << "sed -n 's/^SigIgn:\t//p' /proc/$$/status >ign.txt\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    fs::remove(dir_ / "ign.txt");
    PtySession pty(InDirectory(std::string(c.start) + " /F:HERE.TXT '/R:sh ignored.sh'"));
    EXPECT_EQ(pty.WaitForExit(), 3);
    ASSERT_FALSE(Read("ign.txt").empty());
    const unsigned long long ignored = std::strtoull(Read("ign.txt").c_str(), nullptr, 16);
    EXPECT_EQ(ignored & kOthers, 0u) << Read("ign.txt");
    EXPECT_EQ((ignored & kHangUp) != 0, c.hangUpIgnored) << Read("ign.txt");
  }
}

// A SIGTERM or SIGHUP sent to the program while its command runs goes on to
// the command; the program waits for it, then ends as the signal ends it.
TEST_F(DeliveryOnPty, ASignalWhileTheCommandRunsIsPassedOnAndWaitedFor) {
  struct Case {
    int signal;
    const char* name;
  };
  for (const Case c : {Case{SIGTERM, "TERM"}, Case{SIGHUP, "HUP"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "pid.txt");
    fs::remove(dir_ / "got.txt");
    const std::string command = std::string("'/R:trap \"sleep 1; echo got-") + c.name +
                                " >got.txt; exit 7\" " + c.name +
                                "; echo $PPID >pid.txt; sleep 30 & wait'";
    PtySession pty(InDirectory("$t /F:HERE.TXT " + command));
    ASSERT_TRUE(pty.WaitUntil([&] { return !Read("pid.txt").empty(); }));
    const std::string pid = Read("pid.txt");
    // The command's shell has started its child, which the signal must reach
    // too: sleep itself, not the shell's copy that would still catch it.
    const pid_t program = static_cast<pid_t>(std::atoi(pid.c_str()));
    ASSERT_TRUE(
        pty.WaitUntil([&] { return CommandName(FirstChild(FirstChild(program))) == "sleep"; }));
    ASSERT_EQ(kill(program, c.signal), 0);
    EXPECT_EQ(pty.WaitForExit(), 128 + c.signal);
    // The command's answer, a second late, was written before the program ended.
    EXPECT_EQ(Read("got.txt"), std::string("got-") + c.name + "\n");
  }
}

}  // namespace
}  // namespace tolvar::testing
