// The POSIX test programs' main. Every test runs in a session of its own,
// with no controlling terminal: nothing a test starts, however it starts it,
// can reach the terminal the suite was started from. Tests that want a
// terminal make their own (tmux or a pseudo-terminal). Before the first test
// a check makes sure of it, so a test program that lost this main fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// The child running the tests, for the signal handler to pass a signal on.
volatile std::sig_atomic_t testsChild = 0;

void PassOn(int number) { kill(static_cast<pid_t>(testsChild), number); }

// Ends this process as the child ended: its status, or its signal.
[[noreturn]] void EndAs(int status) {
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// A process group leader (a test program started by hand from an
// interactive shell, or as a session's first process) cannot start a
// session; it runs the tests in a child that can, passes it the signals
// that would end it, and ends as the child ends.
void LeaveTheTerminal() {
  if (setsid() != -1) return;
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    setsid();
    return;
  }
  testsChild = child;
  for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) std::signal(number, PassOn);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) std::exit(1);
  }
  EndAs(status);
}

class NoTerminalOfTheSuite : public ::testing::Environment {
 public:
  void SetUp() override {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) close(tty);
    ASSERT_LT(tty, 0) << "the tests have a controlling terminal: what they start could paint "
                         "on the terminal of whoever runs the suite";
  }
};

}  // namespace

int main(int argc, char** argv) {
  LeaveTheTerminal();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new NoTerminalOfTheSuite);
  return RUN_ALL_TESTS();
}
