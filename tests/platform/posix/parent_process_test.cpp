/*
 * Checks how a process's stat line and command line are read, and how a shell waiting at its
 * prompt is told from one that is busy with a script or command. Most cases pass fixed text to the
 * parsing functions, so they do not depend on what runs on the host. One test reads the running
 * test process itself and compares the result with what the system calls report.
 */
#include "platform/posix/parent_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tolvar {
namespace {

using Arguments = std::vector<std::string>;

// The name reaches to the last closing parenthesis, as it may hold blanks and parentheses itself.
// After it come state, parent, group and session: "R 1 13 14" gives group 13 and session 14.
TEST(ParentProcess, TheStatLineGivesTheNameTheGroupAndTheSession) {
  struct Case {
    const char* name;
    std::string stat;
    std::optional<ParentProcess> found;
  };
  const Case cases[] = {
      {"a shell", "4711 (bash) S 4700 4711 4690 34816 4720 4194560 ...",
       ParentProcess{"bash", 4711, 4711, 4690}},
      {"a name with blanks and \") \"", "12 (a) b (c) R 1 13 14 0 -1 0",
       ParentProcess{"a) b (c", 12, 13, 14}},
      {"cut before the session", "12 (sh) S 1 13", std::nullopt},
      {"no name", "12 sh S 1 13 14 0", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ParentProcess> found = ProcessFromStat(c.stat);
    // Stops the test on a mismatch, so that past the next line both values are there to be
    // dereferenced.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (!found) continue;
    EXPECT_EQ(found->program, c.found->program);
    EXPECT_EQ(found->process, c.found->process);
    EXPECT_EQ(found->processGroup, c.found->processGroup);
    EXPECT_EQ(found->session, c.found->session);
  }
}

TEST(ParentProcess, ThisProcessReadsAsTheSystemKnowsIt) {
  const std::optional<ParentProcess> self = ReadProcess(getpid());
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->process, getpid());
  EXPECT_EQ(self->processGroup, getpgrp());
  EXPECT_EQ(self->session, getsid(0));
  const std::optional<Arguments> arguments = ReadArguments(getpid());
  ASSERT_TRUE(arguments.has_value());
  ASSERT_FALSE(arguments->empty());
  // Holds only while the test program is started under a path that contains "tests".
  EXPECT_NE(arguments->front().find("tests"), std::string::npos) << arguments->front();
}

TEST(ParentProcess, ArgumentsAreSplitAtEachNul) {
  using namespace std::string_literals;
  // The s suffix keeps the NULs inside the literal; a plain literal would end at the first one.
  EXPECT_EQ(ArgumentsFromCommandLine("bash\0-o\0vi\0"s), (Arguments{"bash", "-o", "vi"}));
  EXPECT_EQ(ArgumentsFromCommandLine("-zsh\0"s), (Arguments{"-zsh"}));
  // Two NULs in a row enclose an empty argument, which is kept; the closing NUL starts no further
  // one.
  EXPECT_EQ(ArgumentsFromCommandLine("sh\0\0x\0"s), (Arguments{"sh", "", "x"}));
  EXPECT_EQ(ArgumentsFromCommandLine(""), Arguments{});
}

TEST(ParentProcess, TheKnownShellsAreKnownByTheirExactName) {
  for (const char* shell : {"sh", "bash", "dash", "zsh", "fish", "ksh", "mksh", "tcsh", "csh"}) {
    EXPECT_TRUE(IsKnownShell(shell)) << shell;
  }
  for (const char* other :
       {"sudo", "watch", "script", "tmux: server", "bashx", "-bash", "", "python3"}) {
    EXPECT_FALSE(IsKnownShell(other)) << other;
  }
}

// An option's value is not a script: "vi" after "-o" leaves the shell at its prompt, "job.sh"
// after that does not. With "-s" the further words are mere parameters, and "c" counts within a
// cluster such as "-ic" too.
TEST(ParentProcess, AShellAtItsPromptNamesNoScriptAndNoCommand) {
  struct Case {
    Arguments arguments;
    bool atPrompt;
  };
  const Case cases[] = {
      {{"-bash"}, true},
      {{"/bin/sh"}, true},
      {{"sh", "-i"}, true},
      {{"zsh", "-l"}, true},
      {{"bash", "--login", "--norc"}, true},
      {{"bash", "--rcfile", "my.rc"}, true},
      {{"bash", "-o", "vi"}, true},
      {{"bash", "+O", "extglob"}, true},
      {{"fish", "-C", "set x 1"}, true},
      {{"fish", "--init-command=set x 1"}, true},
      {{"bash", "-s", "one", "two"}, true},
      {{"bash", "--"}, true},
      {{"sh", "-"}, true},
      {{"bash", "job.sh"}, false},
      {{"/bin/sh", "./job.sh", "-i"}, false},
      {{"bash", "-i", "job.sh"}, false},
      {{"bash", "-o", "vi", "job.sh"}, false},
      {{"bash", "--rcfile", "my.rc", "job.sh"}, false},
      {{"bash", "--", "job.sh"}, false},
      {{"sh", "-", "job.sh"}, false},
      {{"sh", "-c", "tolvar"}, false},
      {{"sh", "-ic", "tolvar; echo next"}, false},
      {{"fish", "--command", "tolvar"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets show where each argument ends, as one may hold blanks.
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(ShellReadsItsInput(c.arguments), c.atPrompt) << shown;
  }
}

}  // namespace
}  // namespace tolvar
