// The test programs leave the terminal they were started from before any
// test runs, so that no test paints on the terminal of whoever runs the
// suite, however it starts the program: here they are started as a
// developer would, at a terminal of the test's own, and must leave it alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pty_session.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

std::string ThisTestProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(SuiteWithoutTerminal, NeitherTheTestsNorWhatTheyStartCanOpenTheTerminal) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) close(tty);
  EXPECT_LT(tty, 0);
  EXPECT_NE(std::system("sh -c ': </dev/tty' 2>/dev/null"), 0);
}

// Started plainly, with no session of its own, the program still finds no
// terminal to paint on. The test below runs this one at a terminal.
TEST(SuiteWithoutTerminal, AProgramStartedPlainlyPaintsNothing) {
  const std::string here = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(std::system(("cd " + ShellQuoted(here) + " && " + ShellQuoted(BinaryPath()) +
                         " /F:NEVER.TXT /D:0 </dev/null >/dev/null 2>&1")
                            .c_str()) >>
                8,
            0);
}

// At a terminal the program paints its window; the same program started by a
// test program started at that terminal does not, whether the test program
// leads the terminal's session (it must then run its tests in a child) or not.
TEST(SuiteWithoutTerminal, ATestProgramStartedAtATerminalLeavesItAlone) {
  const std::string tests =
      ShellQuoted(ThisTestProgram()) +
      " --gtest_filter=SuiteWithoutTerminal.AProgramStartedPlainlyPaintsNothing";
  struct Case {
    std::string command;
    bool painted;
  };
  for (const Case& c : {Case{"exec $t /F:NEVER.TXT /D:0 </dev/null", true},
                        Case{"exec " + tests, false}, Case{tests + "; exit $?", false}}) {
    PtySession pty(c.command, {"TOLVAR_BINARY=" + BinaryPath()});
    EXPECT_EQ(pty.WaitForExit(), 0) << c.command << "\n" << pty.Output();
    EXPECT_EQ(pty.Output().find("Tolvar 1.0") != std::string::npos, c.painted) << c.command << "\n"
                                                                               << pty.Output();
  }
}

}  // namespace
}  // namespace tolvar::testing
