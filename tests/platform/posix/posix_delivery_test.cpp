#include "platform/posix/posix_delivery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_cells.h"
#include "support/temporary_directory.h"

namespace tolvar {
namespace {

TEST(KeyDelivery, NoTerminalTypesNothing) { EXPECT_NE(TypeIntoTerminal(-1, "x\r"), 0); }

// What DeliverKeys told on standard error, through a pipe.
std::string DeliverAndTell(DeliveryMode mode, std::string_view text, PosixDelivery& delivery) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  delivery = DeliverToTerminal(mode, CellsOf(text), false, -1, ends[1]);
  close(ends[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
  close(ends[0]);
  return told;
}

// Running takes the command as given: beyond what a terminal's input queue
// holds, and beginning with "-" or "+", which the shell must take as a
// command, not as options for itself, as a prompt would.
TEST(KeyDelivery, RunningTakesAnyCommandAsGiven) {
  const testing::TemporaryDirectory directory("tolvar-delivery");
  ASSERT_FALSE(directory.Path().empty());
  const std::string mark = directory.Path() + "/ran";
  struct Case {
    const char* name;
    std::string command;
  };
  const Case cases[] = {
      {"far too long to type", "echo ran >" + mark + " #" + std::string(20'000, 'x') + "\r"},
      {"beginning with -", "-no-such-command 2>/dev/null; echo ran >" + mark + "\r"},
      {"beginning with +", "+no-such-command 2>/dev/null; echo ran >" + mark + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosixDelivery delivery;
    EXPECT_EQ(DeliverAndTell(DeliveryMode::kRun, c.command, delivery), "");
    EXPECT_EQ(access(mark.c_str(), F_OK), 0);
    unlink(mark.c_str());
  }
}

TEST(KeyDelivery, ACommandThatCannotBeDeliveredIsToldInOneLine) {
  struct Case {
    const char* name;
    DeliveryMode mode;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"typing forced without a terminal", DeliveryMode::kType, "ls\r", "no terminal"},
      {"too long to type", DeliveryMode::kType, std::string(5000, 'x') + "\r", "do not fit"},
  };
  for (const Case& c : cases) {
    PosixDelivery delivery;
    const std::string told = DeliverAndTell(c.mode, c.text, delivery);
    EXPECT_FALSE(delivery.typed) << c.name;
    EXPECT_NE(told.find(c.reason), std::string::npos) << c.name << ": " << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << c.name << ": " << told;
  }
}

TEST(KeyDelivery, AutoRunsWhatItCannotTypeAndTellsNothing) {
  const testing::TemporaryDirectory directory("tolvar-delivery");
  ASSERT_FALSE(directory.Path().empty());
  const std::string mark = directory.Path() + "/ran";
  PosixDelivery delivery;
  EXPECT_EQ(DeliverAndTell(DeliveryMode::kAuto, "touch " + mark + "\r", delivery), "");
  EXPECT_EQ(access(mark.c_str(), F_OK), 0);
  unlink(mark.c_str());
}

// Session 100 is led by the pane's shell, process 100, whose job the
// program, process 300, runs in group 300. Each row changes one fact.
TEST(TerminalReader, AShellReadsOnlyWhenTheProgramIsAJobStartedAtItsPrompt) {
  const JobStanding job{.inputIsControllingTerminal = true,
                        .foreground = true,
                        .process = 300,
                        .parent = 100,
                        .processGroup = 300,
                        .session = 100};
  const ParentProcess shell{.program = "bash", .process = 100, .processGroup = 100, .session = 100};
  const std::vector<std::string> atPrompt = {"-bash"};
  struct Case {
    const char* name;
    JobStanding standing;
    std::optional<ParentProcess> parent;
    std::vector<std::string> arguments;
    bool reads;
  };
  const auto with = [](auto base, auto change) {
    change(base);
    return base;
  };
  const Case cases[] = {
      {"a job of an interactive shell", job, shell, atPrompt, true},
      {"input is not the controlling terminal",
       with(job, [](JobStanding& s) { s.inputIsControllingTerminal = false; }), shell, atPrompt,
       false},
      {"not the terminal's foreground", with(job, [](JobStanding& s) { s.foreground = false; }),
       shell, atPrompt, false},
      {"the parent cannot be read", job, std::nullopt, atPrompt, false},
      {"the parent's arguments cannot be read", job, shell, {}, false},
      {"the parent read is another process", with(job, [](JobStanding& s) { s.parent = 101; }),
       shell, atPrompt, false},
      {"the parent is no shell (sudo, watch, script, a pty wrapper)", job,
       with(shell, [](ParentProcess& p) { p.program = "sudo"; }), atPrompt, false},
      {"the parent is zsh", job, with(shell, [](ParentProcess& p) { p.program = "zsh"; }),
       std::vector<std::string>{"zsh"}, true},
      {"the parent shell is in another session (setsid, a pty of its own)", job,
       with(shell, [](ParentProcess& p) { p.session = 200; }), atPrompt, false},
      {"the program shares the parent's group (a script, sh -c)",
       with(job, [](JobStanding& s) { s.processGroup = 100; }), shell, atPrompt, false},
      {"the parent does not lead its group (no job control)", job,
       with(shell, [](ParentProcess& p) { p.processGroup = 150; }), atPrompt, false},
      {"the parent runs a script", job, shell, std::vector<std::string>{"bash", "job.sh"}, false},
      {"the parent runs a -c command", job, shell,
       std::vector<std::string>{"bash", "-ic", "tolvar"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellReadsTerminalAfter(c.standing, c.parent, c.arguments), c.reads) << c.name;
  }
}

TEST(TerminalReader, TypingIsAllowedUnlessTheLegacySettingIsOffWithoutSysAdmin) {
  constexpr unsigned long long kSysAdmin = 1ULL << 21;
  struct Case {
    const char* setting;
    unsigned long long capabilities;
    bool allowed;
  };
  const Case cases[] = {
      {"", 0, true},
      {"1\n", 0, true},
      {"0\n", 0, false},
      {"0\n", kSysAdmin, true},
      {"0\n", kSysAdmin >> 1, false},
      {"0\n", kSysAdmin << 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypingAllowedBy(c.setting, c.capabilities), c.allowed)
        << c.setting << " " << c.capabilities;
  }
}

// Runs `check` in a child that leads a session of its own with a fresh
// pseudo-terminal as its controlling terminal, which typing needs; the
// check's answer is the child's exit status: 0 for success, 77 where the
// system refuses typing altogether.
int InTerminalOfItsOwn(const std::function<int(int master, int terminal)>& check) {
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(90);
    const int terminal = open(ptsname(master), O_RDWR);  // becomes the controlling terminal
    if (terminal < 0) _exit(91);
    char probe = 'x';
    if (ioctl(terminal, TIOCSTI, &probe) != 0) _exit(77);
    tcflush(terminal, TCIFLUSH);
    _exit(check(master, terminal));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The next line the terminal's reader takes; empty when none comes soon.
std::string LineRead(int terminal) {
  pollfd ready{terminal, POLLIN, 0};
  if (poll(&ready, 1, 2000) != 1) return {};
  char line[8192];
  const ssize_t length = read(terminal, line, sizeof line);
  return length > 0 ? std::string(line, static_cast<std::size_t>(length)) : std::string();
}

TEST(TerminalTyping, WhatWaitedInTheQueueIsDiscardedBeforeTheKeysAreTyped) {
  const int answer = InTerminalOfItsOwn([](int master, int terminal) {
    const char waiting[] = "rm -rf junk\r";
    if (write(master, waiting, sizeof waiting - 1) != sizeof waiting - 1) return 2;
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 2000) != 1) return 3;  // the waiting line has arrived
    if (TypeIntoTerminal(terminal, "ok\r") != 0) return 4;
    return LineRead(terminal) == "ok\n" ? 0 : 5;
  });
  if (answer == 77) GTEST_SKIP() << "this system refuses typing into a terminal";
  EXPECT_EQ(answer, 0);
}

// The queue holds 4095 characters and a line end: a command of 4095
// characters is typed whole, one of 4096 is not typed and is told.
TEST(TerminalTyping, TheLongestCommandTheQueueHoldsIsTypedAndOneMoreIsTold) {
  const int answer = InTerminalOfItsOwn([](int, int terminal) {
    const std::string longest(4095, 'x');
    int told[2];
    if (pipe(told) != 0) return 2;
    if (!DeliverToTerminal(DeliveryMode::kType, CellsOf(longest + "\r"), false, terminal, told[1])
             .typed) {
      return 3;
    }
    if (LineRead(terminal) != longest + "\n") return 4;
    if (DeliverToTerminal(DeliveryMode::kType, CellsOf(longest + "x\r"), false, terminal, told[1])
            .typed) {
      return 5;
    }
    close(told[1]);
    char line[512];
    const ssize_t length = read(told[0], line, sizeof line);
    if (length <= 0 || std::string(line, length)
                               .find("4097 characters do not fit the terminal's "
                                     "input queue of 4096") == std::string::npos) {
      return 6;
    }
    return LineRead(terminal).empty() ? 0 : 7;
  });
  if (answer == 77) GTEST_SKIP() << "this system refuses typing into a terminal";
  EXPECT_EQ(answer, 0);
}

// Types the first two keys of a text, then is refused.
int RefusedAtTheThirdKey(int fd, char character) {
  static int typed = 0;
  if (fd < 0) {
    typed = 0;
    return 0;
  }
  if (++typed > 2) return EPERM;
  return TypeWithTiocsti(fd, character);
}

TEST(TerminalTyping, TypingRefusedPartWayLeavesNothingOfTheFragment) {
  const int answer = InTerminalOfItsOwn([](int, int terminal) {
    RefusedAtTheThirdKey(-1, 0);
    if (TypeIntoTerminal(terminal, "rm -rf x\r", RefusedAtTheThirdKey) != EPERM) return 2;
    // The next line the shell reads holds only what comes after.
    if (TypeWithTiocsti(terminal, '\r') != 0) return 3;
    return LineRead(terminal) == "\n" ? 0 : 4;
  });
  if (answer == 77) GTEST_SKIP() << "this system refuses typing into a terminal";
  EXPECT_EQ(answer, 0);
}

// The typed keys are not echoed, for the shell shows them on its prompt
// line; the terminal's modes are then as they were, echo on.
TEST(TerminalTyping, TheKeysAreTypedWithoutEchoAndTheModesAreGivenBack) {
  const int answer = InTerminalOfItsOwn([](int master, int terminal) {
    termios before{};
    if (tcgetattr(terminal, &before) != 0 || (before.c_lflag & ECHO) == 0) return 2;
    if (TypeIntoTerminal(terminal, "typed-keys\r") != 0) return 3;
    // Written after the typing: any echo of the keys would come before it.
    if (write(terminal, "END", 3) != 3) return 4;
    std::string shown;
    char buffer[256];
    while (shown.find("END") == std::string::npos) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 2000) != 1) return 5;
      const ssize_t length = read(master, buffer, sizeof buffer);
      if (length <= 0) return 6;
      shown.append(buffer, static_cast<std::size_t>(length));
    }
    if (shown.find("typed-keys") != std::string::npos) return 7;
    termios after{};
    if (tcgetattr(terminal, &after) != 0) return 8;
    if (after.c_lflag != before.c_lflag || after.c_iflag != before.c_iflag) return 9;
    return LineRead(terminal) == "typed-keys\n" ? 0 : 10;
  });
  if (answer == 77) GTEST_SKIP() << "this system refuses typing into a terminal";
  EXPECT_EQ(answer, 0);
}

// The last look at the input comes before the queue is discarded for
// typing and before the command runs: what it takes then is not lost with
// the queue, and the command starts after it.
TEST(TerminalTyping, TheLookBeforeDeliveringComesBeforeTheDiscardAndBeforeTheRun) {
  const int answer = InTerminalOfItsOwn([](int master, int terminal) {
    const char late[] = "late\r";
    if (write(master, late, sizeof late - 1) != sizeof late - 1) return 2;
    std::string seen;
    const std::function<void()> look = [&] { seen = LineRead(terminal); };
    if (!DeliverToTerminal(DeliveryMode::kType, CellsOf("ok\r"), false, terminal, 2, {}, look)
             .typed) {
      return 3;
    }
    if (seen != "late\n" || LineRead(terminal) != "ok\n") return 4;
    seen.clear();
    const std::function<void()> order = [&] { seen += "look "; };
    const std::function<void()> mark = [&] { seen += "run "; };
    DeliverToTerminal(DeliveryMode::kRun, CellsOf("true\r"), false, terminal, 2, mark, order);
    return seen == "look run " ? 0 : 5;
  });
  if (answer == 77) GTEST_SKIP() << "this system refuses typing into a terminal";
  EXPECT_EQ(answer, 0);
}

// A SIGTERM or SIGHUP that comes while the command is being started, before
// its process is known, still reaches it: the command never gets to its end.
TEST(ShellRunning, ASignalWhileTheCommandStartsReachesIt) {
  const testing::TemporaryDirectory directory("tolvar-delivery");
  ASSERT_FALSE(directory.Path().empty());
  const std::string mark = directory.Path() + "/ran";
  for (const int signalNumber : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    const ShellRun run =
        RunThroughShell("sleep 3; touch " + mark, -1, [signalNumber] { raise(signalNumber); });
    EXPECT_EQ(run.failure, 0);
    EXPECT_EQ(run.signal, signalNumber);
    EXPECT_NE(access(mark.c_str(), F_OK), 0);
    unlink(mark.c_str());
  }
}

// Runs `command` through the shell in a child process that ends 0 when the
// command was ended by a SIGTERM passed on; returns that child and the pid
// the command wrote to child.txt in `dir` (empty when it never did).
std::pair<pid_t, std::string> StartSignalledRunner(const std::string& command,
                                                   const testing::TemporaryDirectory& dir) {
  const pid_t runner = fork();
  if (runner == 0) {
    const ShellRun run = RunThroughShell(command);
    _exit(run.signal == SIGTERM ? 0 : 1);
  }
  std::string child;
  for (int i = 0; i < 500 && child.empty(); ++i) {
    usleep(10'000);
    child = dir.Read("child.txt");
  }
  return {runner, child};
}

// The signal reaches the command's whole group, and the wait lasts until
// nothing of it is left: here a child the shell waits for, whose answer to
// the signal comes last.
TEST(ShellRunning, ASignalReachesTheWholeCommandAndItsEndIsWaitedFor) {
  const testing::TemporaryDirectory directory("tolvar-delivery");
  ASSERT_FALSE(directory.Path().empty());
  const std::string& dir = directory.Path();
  const std::string command = "cd " + dir +
                              " && sh -c 'trap \"sleep 1; echo trapped >trap.txt; exit\" TERM;"
                              " sleep 30 & echo $! >child.txt; wait' & wait";
  const auto [runner, child] = StartSignalledRunner(command, directory);
  ASSERT_FALSE(child.empty());
  ASSERT_EQ(kill(runner, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(runner, &status, 0), runner);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string trapped;
  std::ifstream(dir + "/trap.txt") >> trapped;
  EXPECT_EQ(trapped, "trapped");
  EXPECT_NE(kill(static_cast<pid_t>(std::stol(child)), 0), 0);
  for (const char* name : {"/child.txt", "/trap.txt"}) unlink((dir + name).c_str());
}

// A part of the command that ignores the signal passed on is waited for a
// few seconds, not for ever: the program still ends, with the signal's level.
TEST(ShellRunning, APartOfTheCommandThatIgnoresTheSignalDoesNotKeepTheProgram) {
  const testing::TemporaryDirectory dir("tolvar-delivery");
  ASSERT_FALSE(dir.Path().empty());
  const std::string command =
      "cd " + dir.Path() + " && sh -c 'trap \"\" TERM; echo $$ >child.txt; exec sleep 60' & wait";
  const auto [runner, child] = StartSignalledRunner(command, dir);
  ASSERT_FALSE(child.empty());
  ASSERT_EQ(kill(runner, SIGTERM), 0);
  // Far beyond the few seconds the rest of the command is given.
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 3000 && ended == 0; ++i) {
    usleep(10'000);
    ended = waitpid(runner, &status, WNOHANG);
  }
  const pid_t ignoring = static_cast<pid_t>(std::stol(child));
  EXPECT_EQ(kill(ignoring, 0), 0) << "the part that ignores the signal is left to run";
  kill(ignoring, SIGKILL);
  if (ended == 0) kill(runner, SIGKILL);
  ASSERT_EQ(ended, runner) << "the program still waits for what ignores the signal";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace tolvar
