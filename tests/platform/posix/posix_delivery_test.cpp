#include "platform/posix/posix_delivery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/key_cells.h"

namespace tolvar {
namespace {

TEST(KeyDelivery, NoTerminalTypesNothing) { EXPECT_NE(TypeIntoTerminal(-1, "x\r"), 0); }

// What DeliverKeys told on standard error, through a pipe.
std::string DeliverAndTell(DeliveryMode mode, std::string_view text, PosixDelivery& delivery) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  delivery = DeliverToTerminal(mode, CellsOf(text), false, -1, false, ends[1]);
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
  char pattern[] = "/tmp/tolvar-delivery-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string mark = std::string(pattern) + "/ran";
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
  rmdir(pattern);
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
  char pattern[] = "/tmp/tolvar-delivery-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string mark = std::string(pattern) + "/ran";
  PosixDelivery delivery;
  EXPECT_EQ(DeliverAndTell(DeliveryMode::kAuto, "touch " + mark + "\r", delivery), "");
  EXPECT_EQ(access(mark.c_str(), F_OK), 0);
  unlink(mark.c_str());
  rmdir(pattern);
}

TEST(TerminalReader, AShellReadsOnlyWhenTheProgramIsAJobOfItsTerminalsShell) {
  struct Case {
    const char* name;
    JobStanding standing;
    bool reads;
  };
  // Session 100 led by its shell, process 100; the program is 200.
  const Case cases[] = {
      {"a job of an interactive shell", {true, 200, 200, 100}, true},
      {"a script's command in the script's job", {true, 200, 150, 100}, true},
      {"input is not the controlling terminal", {false, 200, 200, 100}, false},
      {"in the session leader's group (sh -c, ssh host cmd)", {true, 200, 100, 100}, false},
      {"leading the session (exec, script -c, setsid)", {true, 100, 100, 100}, false},
      {"leading the session from a group of its own", {true, 100, 150, 100}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellReadsTerminalAfter(c.standing), c.reads) << c.name;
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

// The queue holds 4095 characters, the line end counted: the longest
// command that fits is typed whole, and one character more is not typed.
TEST(TerminalTyping, TheLongestCommandTheQueueHoldsIsTypedAndOneMoreIsTold) {
  const int answer = InTerminalOfItsOwn([](int, int terminal) {
    const std::string longest(kTerminalQueueCharacters - 1, 'x');
    int told[2];
    if (pipe(told) != 0) return 2;
    if (!DeliverToTerminal(DeliveryMode::kType, CellsOf(longest + "\r"), false, terminal, true,
                           told[1])
             .typed) {
      return 3;
    }
    if (LineRead(terminal) != longest + "\n") return 4;
    if (DeliverToTerminal(DeliveryMode::kType, CellsOf(longest + "x\r"), false, terminal, true,
                          told[1])
            .typed) {
      return 5;
    }
    close(told[1]);
    char line[512];
    const ssize_t length = read(told[0], line, sizeof line);
    if (length <= 0 || std::string(line, length).find("do not fit") == std::string::npos) return 6;
    return LineRead(terminal).empty() ? 0 : 7;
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
    if (!DeliverToTerminal(DeliveryMode::kType, CellsOf("ok\r"), false, terminal, true, 2, {}, look)
             .typed) {
      return 3;
    }
    if (seen != "late\n" || LineRead(terminal) != "ok\n") return 4;
    seen.clear();
    const std::function<void()> order = [&] { seen += "look "; };
    const std::function<void()> mark = [&] { seen += "run "; };
    DeliverToTerminal(DeliveryMode::kRun, CellsOf("true\r"), false, terminal, true, 2, mark, order);
    return seen == "look run " ? 0 : 5;
  });
  if (answer == 77) GTEST_SKIP() << "this system refuses typing into a terminal";
  EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace tolvar
