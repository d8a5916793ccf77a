// The real program with no terminal at all, as under cron or in a CI job:
// started in a session of its own, its input and output redirected, judged
// by its exit status and by what it left in files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/temporary_directory.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

class ProgramWithoutTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary directory"; }

  // Runs the program in the directory, in a session of its own (so without a
  // terminal), and returns its exit level, or -1 when it did not exit. The
  // prefix goes in front of setsid: settings, or a time limit.
  int Run(const std::string& arguments, const std::string& redirections,
          const std::string& prefix = "") {
    const std::string command = "cd " + ShellQuoted(dir_.string()) + " && " + prefix +
                                "setsid -w " + ShellQuoted(BinaryPath()) + " " + arguments + " " +
                                redirections;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Write(const std::string& name, const std::string& text) const {
    temporary_.Write(name, text);
  }
  std::string Read(const std::string& name) const { return temporary_.Read(name); }

  TemporaryDirectory temporary_{"tolvar-noterm"};
  const fs::path dir_ = temporary_.Path();
};

// Nothing painted, the level right, the window kept for the dump.
TEST_F(ProgramWithoutTerminal, EndsWithItsLevelAndCanDumpTheScreen) {
  Write("key", "k");
  struct Case {
    const char* input;
    int level;
  };
  for (const Case& c : {Case{"/dev/null", 0}, Case{"key", 1}}) {
    EXPECT_EQ(Run("/F:NEVER.TXT /D:1", std::string("<") + c.input + " >out.txt 2>&1",
                  "TOLVAR_SCREEN_DUMP=screen.txt "),
              c.level)
        << c.input;
    EXPECT_NE(Read("screen.txt").find("Tolvar 1.0"), std::string::npos);
    // Standard output took the console's lines as text, no terminal codes.
    const std::string text = Read("out.txt");
    EXPECT_NE(text.find("Free Memory -"), std::string::npos);
    EXPECT_NE(text.find("Testing every 1 seconds for file -"), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  }
}

// Under cron and systemd standard input is often empty: the 0 that its end
// gives is told, on a line of its own where the console's lines go too.
TEST_F(ProgramWithoutTerminal, TheEndOfItsInputIsToldOnStandardError) {
  const std::string told =
      "tolvar: standard input ended the wait (level 0); to wait without keys, give 0>/dev/null\n";
  EXPECT_EQ(Run("/F:NEVER.TXT /D:1", "</dev/null >out.txt 2>err.txt"), 0);
  EXPECT_EQ(Read("err.txt"), told);
  EXPECT_EQ(Read("out.txt").find("tolvar:"), std::string::npos);
  EXPECT_EQ(Run("/F:NEVER.TXT /D:1", "</dev/null >both.txt 2>&1"), 0);
  const std::string both = Read("both.txt");
  ASSERT_GT(both.size(), told.size());
  EXPECT_EQ(both.substr(both.size() - told.size() - 2), "\r\n" + told) << both;
  // A byte is a key, not an end: nothing is told.
  Write("key", "k");
  EXPECT_EQ(Run("/F:NEVER.TXT /D:1", "<key >out.txt 2>err.txt"), 1);
  EXPECT_EQ(Read("err.txt"), "");
}

// A "/" in a command cuts it: what was kept is told before the shell runs
// it, on standard error, where the shell's own complaint follows.
TEST_F(ProgramWithoutTerminal, ACommandCutAtASlashIsToldBeforeItRuns) {
  Write("here.txt", "x");
  EXPECT_EQ(Run("/F:HERE.TXT '/R:echo found >>/tmp/x.log'", "0>/dev/null >out.txt 2>err.txt"), 3);
  const std::string told =
      "tolvar: the /R: command was cut at a \"/\", leaving \"echo found >\"; "
      "put a command with a \"/\" in a script\n";
  const std::string err = Read("err.txt");
  EXPECT_TRUE(err.starts_with(told)) << err;
  EXPECT_GT(err.size(), told.size()) << "the shell said nothing of \"echo found >\"";
  EXPECT_EQ(Read("out.txt").find("tolvar:"), std::string::npos);
  // Held in code page 437 for the window, told as it was typed.
  EXPECT_EQ(Run("/F:HERE.TXT '/R:echo caf\u00E9 /x'", "0>/dev/null >out.txt 2>err.txt"), 3);
  EXPECT_NE(Read("err.txt").find("leaving \"echo caf\u00E9\";"), std::string::npos)
      << Read("err.txt");
}

// A name the window holds in code page 437 reaches a log as it was typed.
TEST_F(ProgramWithoutTerminal, ANameBeyondAsciiReachesTheLogInUtf8) {
  EXPECT_EQ(Run("/F:CAF\u00C9.TXT /D:1", "</dev/null >out.txt 2>&1"), 0);
  EXPECT_NE(Read("out.txt").find("seconds for file -CAF\u00C9.TXT"), std::string::npos)
      << Read("out.txt");
}

// The error's location is counted from where the program was loaded, so it
// lies inside the program's own file, however the program was linked.
TEST_F(ProgramWithoutTerminal, TheErrorsLocationLiesInsideTheProgram) {
  EXPECT_EQ(Run("/D:40000", "</dev/null >out.txt 2>&1"), 255);
  std::smatch at;
  const std::string out = Read("out.txt");
  ASSERT_TRUE(std::regex_search(out, at, std::regex("at address ([0-9A-F]{4}):([0-9A-F]{4})")))
      << out;
  const std::uintmax_t location =
      std::stoul(at[1].str(), nullptr, 16) * 0x10000 + std::stoul(at[2].str(), nullptr, 16);
  EXPECT_GT(location, 0u) << out;
  EXPECT_LT(location, fs::file_size(BinaryPath())) << out;
}

// A command beside a name held in code page 437 keeps its letters: the
// shell makes the file the user named, not one spelt in code page 437 bytes.
TEST_F(ProgramWithoutTerminal, ACommandBesideANameBeyondAsciiRunsWithItsOwnLetters) {
  Write("caf\u00E9.txt", "x");
  EXPECT_EQ(Run("/F:CAF\u00C9.TXT '/R:touch r\u00E9sum\u00E9.flg'", "</dev/null >/dev/null 2>&1"),
            3);
  EXPECT_TRUE(fs::exists(dir_ / "r\u00E9sum\u00E9.flg")) << "the command ran with other letters";
}

// The command run at the end writes to the same log; its output starts on a
// line of its own, not at the end of the last status line. Without a
// command the log ends as the program left it.
TEST_F(ProgramWithoutTerminal, ACommandRunAtTheEndStartsItsOutputOnALineOfItsOwn) {
  Write("here.txt", "x");
  struct Case {
    const char* command;
    const char* ending;
  };
  for (const Case& c : {Case{" '/R:echo ran'", ":[0-9]{2}\r\nran\n$"}, Case{"", ":[0-9]{2}$"}}) {
    EXPECT_EQ(Run(std::string("/F:HERE.TXT") + c.command, "</dev/null >log.txt 2>/dev/null"), 3)
        << c.command;
    const std::string log = Read("log.txt");
    EXPECT_TRUE(std::regex_search(log, std::regex(c.ending))) << c.command << "\n" << log;
  }
}

// The command runs as if typed once the program has ended, so the final
// screen it asked to have written out is already there for the command.
TEST_F(ProgramWithoutTerminal, TheScreenDumpIsWrittenBeforeTheCommandRuns) {
  Write("here.txt", "x");
  EXPECT_EQ(Run("/F:HERE.TXT '/R:cp screen.txt seen.txt'", "</dev/null >/dev/null 2>&1",
                "TOLVAR_SCREEN_DUMP=screen.txt "),
            3);
  const std::string seen = Read("seen.txt");
  EXPECT_NE(seen.find("Tolvar 1.0"), std::string::npos) << seen;
}

// A signal ignored when the program starts (nohup's SIGHUP, the SIGINT and
// SIGQUIT of a script's background job) stays ignored; one that is not ends
// the program as ever.
TEST_F(ProgramWithoutTerminal, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const std::string name : {"HUP", "INT", "QUIT"}) {
    SCOPED_TRACE(name);
    // Its input, a pipe the shell holds open, stays silent. A session of its
    // own, as everywhere here: no terminal. A background job has no process
    // group of its own in a shell without job control, so setsid starts the
    // session itself and the job's process is the program's.
    const std::string command = "cd " + ShellQuoted(dir_.string()) +
                                " && rm -f in && mkfifo in || exit 1; (trap '' " + name +
                                "; exec setsid " + ShellQuoted(BinaryPath()) +
                                " /F:NEVER.TXT /D:1 <in >/dev/null) & p=$!; exec 3>in; sleep 1;"
                                " kill -" +
                                name + " $p; sleep 0.5; kill $p; wait $p; echo $? >status.txt";
    ASSERT_EQ(std::system(("sh -c " + ShellQuoted(command)).c_str()), 0);
    // Still waiting when SIGTERM came.
    EXPECT_EQ(std::atoi(Read("status.txt").c_str()), 128 + SIGTERM);
  }
}

// A byte arriving on a silent input ends a long pause at once, whether it
// comes during the start-up or once the pause has begun, and is the key.
TEST_F(ProgramWithoutTerminal, AByteOnASilentInputEndsALongPauseAtOnce) {
  for (const std::string delay : {"0.2", "2.5"}) {
    SCOPED_TRACE(delay);
    const std::string command =
        "cd " + ShellQuoted(dir_.string()) +
        " && rm -f in status.txt && mkfifo in || exit 1; (timeout 30 setsid -w " +
        ShellQuoted(BinaryPath()) +
        " /F:NEVER.TXT /D:60 <in >/dev/null; echo $? >status.txt) & exec 3>in;"
        " sleep " +
        delay + "; printf k >&3; wait";
    ASSERT_EQ(std::system(("sh -c " + ShellQuoted(command)).c_str()), 0);
    // Level 1, not the end of the time limit long before the pause's own.
    EXPECT_EQ(std::atoi(Read("status.txt").c_str()), 1);
  }
}

// Standard descriptors closed by the caller stay the caller's: the program
// never takes one of them for a pipe or a file of its own. A closed input
// ends the wait at the first key check, as an empty one does, also when
// output and errors are closed too; a key from the input still counts with
// the output closed.
TEST_F(ProgramWithoutTerminal, ClosedStandardDescriptorsAreNotTakenForItsOwn) {
  Write("key", "k");
  struct Case {
    const char* redirections;
    int level;
  };
  for (const Case& c : {Case{"<&- >/dev/null", 0}, Case{"<&- >&-", 0}, Case{"<&- >&- 2>&-", 0},
                        Case{"<key >&-", 1}}) {
    // The time limit only keeps a program that waits for ever from holding
    // the suite; it ends at its first key check otherwise.
    EXPECT_EQ(Run("/F:NEVER.TXT /D:1", c.redirections, "timeout 20 "), c.level) << c.redirections;
  }
}

// A log that scripts parse: after the 35 characters of the interval line and
// the name, the 34-character status line stays on the line while it fits the
// 80 - characters + 1 left, and only then starts a line of its own.
TEST_F(ProgramWithoutTerminal, RedirectedOutputStartsANewLineOnlyWhenTheTextDoesNotFit) {
  struct Case {
    std::string name;
    bool lineEnd;
  };
  for (const Case& c : {Case{"abcdefghijkl", false}, Case{"abcdefghijklm", true}}) {
    Write(c.name, "x");
    EXPECT_EQ(Run("/F:" + c.name, "</dev/null >out.txt 2>/dev/null"), 3) << c.name;
    const std::string text = Read("out.txt");
    const std::regex tail("\r\nTesting every 30 seconds for file -" + c.name +
                          (c.lineEnd ? "\r\n" : "") +
                          "[0-9]{2}-[0-9]{2}-[0-9]{4} {16}[0-9]{2}:[0-9]{2}:[0-9]{2}$");
    EXPECT_TRUE(std::regex_search(text, tail)) << c.name << "\n" << text;
    fs::remove(dir_ / c.name);
  }
}

TEST_F(ProgramWithoutTerminal, HelpAndVersionAloneAnswerOnStandardOutput) {
  struct Case {
    const char* arguments;
    const char* shows;
  };
  for (const Case& c :
       {Case{"--help", "Usage: tolvar [/F:file]"}, Case{"--version", "tolvar 1.0"}}) {
    EXPECT_EQ(Run(c.arguments, "</dev/null >out.txt"), 0) << c.arguments;
    EXPECT_NE(Read("out.txt").find(c.shows), std::string::npos) << Read("out.txt");
  }
}

// --help lists every setting the program reads, each on a line of its own
// with what it does; a setting is a "TOLVAR_..." name in quotes anywhere in
// the sources. Its last line sends the reader to the manual page.
TEST_F(ProgramWithoutTerminal, HelpListsEverySettingOnALineOfItsOwn) {
  std::set<std::string> settings;
  const std::regex quotedName("\"(TOLVAR_[A-Z0-9_]+)\"");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TOLVAR_SOURCES)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    for (std::sregex_iterator match(text.begin(), text.end(), quotedName), end; match != end;
         ++match) {
      settings.insert((*match)[1]);
    }
  }
  ASSERT_TRUE(settings.count("TOLVAR_SETTLE")) << "no setting found in " << TOLVAR_SOURCES;
  ASSERT_EQ(Run("--help", "</dev/null >help.txt"), 0);
  const std::string help = Read("help.txt");
  for (const std::string& name : settings) {
    EXPECT_TRUE(std::regex_search(help, std::regex("\n  " + name + "=[^ \n]+ +[^ \n][^\n]*\n")))
        << name << "\n"
        << help;
  }
  EXPECT_TRUE(help.ends_with("\n\nSee tolvar(1).\n")) << help;
}

}  // namespace
}  // namespace tolvar::testing
