// The real program searching real directories, without a terminal (as under
// cron): names beyond ASCII on disk, a directory of 200,000 entries that a
// run reads once while it stays unchanged, and on tmpfs, when a run reads
// an unchanged directory again, counted with strace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temporary_directory.h"
#include "tmux_session.h"
#include "wait_until.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void MakeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0) << path;
  close(fd);
}

// Moves a directory's modification time an hour back, as if it had not
// changed for that long.
void AgeDirectory(const std::string& path) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Waits until both times of each of `paths` are more than `age` old, as the
// program tells by the clock; false when they are not within ten seconds.
bool WaitUntilOlderThan(const std::vector<std::string>& paths, std::chrono::milliseconds age) {
  const auto nanoseconds = [](const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  };
  return WaitUntil([&] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    for (const std::string& path : paths) {
      struct stat status {};
      if (stat(path.c_str(), &status) != 0) return false;
      const auto newest = std::max(nanoseconds(status.st_ctim), nanoseconds(status.st_mtim));
      if (nanoseconds(now) - newest <= age) return false;
    }
    return true;
  });
}

// Starts `command` in `directory` in a session of its own (no controlling
// terminal), standard output and error on /dev/null and standard input a
// pipe that stays open and silent until `input` is closed.
pid_t Start(const std::string& directory, const std::vector<std::string>& command, int& input) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    setsid();
    dup2(pipeEnds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(pipeEnds[1]);
    setenv("TOLVAR_DELIVERY", "none", 1);
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  input = pipeEnds[1];
  return pid;
}

int WaitForExit(pid_t pid, int input) {
  int status = 0;
  waitpid(pid, &status, 0);
  close(input);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The run's level if it ends within `limit`; otherwise -1, and the run is
// ended by the end of its standard input.
int ExitWithin(pid_t pid, int input, std::chrono::milliseconds limit) {
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; }, limit)) {
    close(input);
    waitpid(pid, &status, 0);
    return -1;
  }
  close(input);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends a run by the end of its standard input.
void EndRun(pid_t pid, int input) {
  close(input);
  int status = 0;
  waitpid(pid, &status, 0);
}

// Runs the program on one name with a key already waiting: 3 when the
// first test finds a file, 1 when the key ends the wait after it.
int RunIn(const std::string& directory, const std::string& fileSwitch) {
  int input = -1;
  const pid_t pid = Start(directory, {BinaryPath(), fileSwitch, "/D:1", "/M:1"}, input);
  if (write(input, "x", 1) != 1) return -1;
  return WaitForExit(pid, input);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountLines(const std::string& text, const std::string& a, const std::string& b) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) ++count;
  }
  return count;
}

bool StraceWorks() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// The program on one name, /D:1, under strace, its opens and lookups
// logged to `log`. LeakSanitizer cannot work under a tracer and would end
// a sanitized build with 1.
std::vector<std::string> TracedCommand(const std::string& log, const std::string& fileSwitch,
                                       const std::string& minutes) {
  return {"strace",
          "-f",
          "-qq",
          "-E",
          "ASAN_OPTIONS=detect_leaks=0",
          "-e",
          "trace=openat,newfstatat,statx,stat",
          "-o",
          log,
          BinaryPath(),
          fileSwitch,
          "/D:1",
          minutes};
}

class FileSearchBinary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary directory"; }
  TemporaryDirectory temporary_{"tolvar-search"};
  const std::string dir_ = temporary_.Path();
};

TEST_F(FileSearchBinary, NamesBeyondAsciiAndWithoutExtensionAreFoundOnDisk) {
  MakeFile(dir_ + "/caf\xC3\xA9.txt");
  MakeFile(dir_ + "/noext");
  MakeFile(dir_ + "/\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82.log");
  MakeFile(dir_ + "/latin\xE9.dat");
  struct Case {
    std::string name;
    int level;
  };
  const Case cases[] = {
      {"CAF\xC3\x89.TXT", 3},
      {"CAF?.TXT", 3},
      {"caf??.txt", 1},
      {"NOEXT.", 3},
      {"NOEXT.TXT", 1},
      {"CAF*.", 1},
      {"\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3.LOG", 3},  // final sigma and capital sigma
      {"LATIN?.DAT", 3},
      {"LATIN\xC3\x89.DAT", 1},  // not UTF-8 on disk: only A to Z fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunIn(dir_, "/F:" + c.name), c.level);
  }
}

// A shell command that writes its process's id to `pidFile`, lowers the
// descriptor limit to `limit` and runs the program with `arguments` in the
// same process.
std::string UnderDescriptorLimit(const std::string& pidFile, int limit,
                                 const std::string& arguments) {
  return "sh -c 'echo $$ > " + pidFile + "; ulimit -n " + std::to_string(limit) + "; exec \"$0\" " +
         arguments + "' " + ShellQuoted(BinaryPath());
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Out of descriptors from the start (with five, the program's own pipe
// takes the last two): the terminal cannot be opened and no directory can
// be read. Each is told once on standard error, however many tests fail
// so; the wait goes on, a signal ends it with its level, and the terminal
// is as it was. A name spelt as on disk is still found by its lookup.
TEST_F(FileSearchBinary, OutOfDescriptorsIsToldOnceAndTheWaitGoesOn) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a sanitized build cannot run out of descriptors: its runtime needs a pipe "
                  "of its own to check an object's type, and stops the program without one";
#endif
  MakeFile(dir_ + "/FOUND.TXT");
  TmuxSession tmux({.columns = 200, .rows = 25});
  tmux.Run("cd " + ShellQuoted(dir_) + " && stty -g > before && " +
           UnderDescriptorLimit("pid", 5, "/F:found.txt /D:1") +
           "; echo \"level $?\"; stty -g > after");
  const std::string terminal =
      "tolvar: the terminal /dev/tty could not be opened, so no window is shown: out of file "
      "descriptors (Too many open files)";
  const std::string reading =
      "tolvar: a directory could not be read for the file test, tried again at each test: out of "
      "file descriptors (Too many open files)";
  ASSERT_TRUE(tmux.WaitForText(terminal)) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText(reading)) << tmux.Screen();
  LetTimePass(3s);  // a few more tests, each failing alike and telling nothing
  EXPECT_EQ(Occurrences(tmux.Screen(), terminal), 1) << tmux.Screen();
  EXPECT_EQ(Occurrences(tmux.Screen(), reading), 1) << tmux.Screen();
  const pid_t pid = std::stoi(ReadAll(dir_ + "/pid"));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_TRUE(tmux.WaitForText("level 143")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForRows([&](const std::vector<std::string>&) {
    return fs::exists(dir_ + "/after") && !ReadAll(dir_ + "/after").empty();
  }));
  EXPECT_EQ(ReadAll(dir_ + "/after"), ReadAll(dir_ + "/before"));

  const auto level = tmux.RunForExitStatus(UnderDescriptorLimit("pid", 5, "/F:FOUND.TXT /D:1"));
  ASSERT_TRUE(level.has_value()) << tmux.Screen();
  EXPECT_EQ(*level, 3);
}

// The directory of 200,000 entries. ctest makes it once a run, before the
// tests that need it, and names it in TOLVAR_LARGE_DIRECTORY; a run outside
// ctest makes its own, once, with the same script. Empty when it could not
// be made.
const std::string& LargeDirectoryPath() {
  static std::unique_ptr<TemporaryDirectory> own;
  static const std::string path = []() -> std::string {
    if (const char* made = std::getenv("TOLVAR_LARGE_DIRECTORY"); made != nullptr && *made != 0) {
      return made;
    }
    own = std::make_unique<TemporaryDirectory>("tolvar-large");
    const std::string make = "sh " + ShellQuoted(TOLVAR_LARGE_DIRECTORY_SCRIPT) + " " +
                             ShellQuoted(own->Path()) + " >/dev/null 2>&1";
    return !own->Path().empty() && std::system(make.c_str()) == 0 ? own->Path() : "";
  }();
  return path;
}

class LargeDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StraceWorks()) GTEST_SKIP() << "strace is missing or may not trace here";
    ASSERT_FALSE(base_.empty()) << "the large directory could not be made";
    ASSERT_TRUE(fs::exists(Spool() + "/entry-0199999.dat")) << base_;
    ASSERT_FALSE(logs_.Path().empty()) << "no temporary directory";
    fs::remove(Spool() + "/report.pdf");
    AgeDirectory(Spool());
    AgeDirectory(base_);
    // Putting the times back stamps the change time now; a reading is
    // trusted only once both times are more than 2 s older than it.
    ASSERT_TRUE(WaitUntilOlderThan({Spool(), base_}, 2s));
  }

  std::vector<std::string> TracedRun(const std::string& fileSwitch) const {
    return TracedCommand(Log(), fileSwitch, "/M:1");
  }

  std::string Spool() const { return base_ + "/spool"; }
  std::string Log() const { return logs_.Path() + "/trace.log"; }

  const std::string& base_ = LargeDirectoryPath();
  TemporaryDirectory logs_{"tolvar-trace"};
};

// How often the traced program opened the spool directory to read it, and
// how often it looked at its status (once a test).
struct Trace {
  int reads = 0;
  int tests = 0;
};

Trace Traced(const std::string& log) {
  const std::string text = ReadAll(log);
  return Trace{CountLines(text, "\"spool\"", "O_DIRECTORY"), CountLines(text, "stat", "\"spool\"")};
}

TEST_F(LargeDirectory, AnUnchangedDirectoryIsReadOnceAndACreationAtAnyMomentIsFound) {
  // Where in the interval (1 s, 18 ticks) after the third test the file appears.
  for (const double moment : {0.02, 0.3, 0.55, 0.97}) {
    SCOPED_TRACE(moment);
    SetUp();
    fs::remove(Log());
    int input = -1;
    const pid_t pid = Start(base_, TracedRun("/F:SPOOL\\*.PDF"), input);
    ASSERT_GT(pid, 0);
    // The first test reads the directory; the next ones find it unchanged.
    WaitUntil([&] { return Traced(Log()).reads > 0; }, 30s);
    ASSERT_EQ(Traced(Log()).reads, 1);
    // Two tests and the moment, in which the unchanged directory is not read.
    LetTimePass(std::chrono::milliseconds(static_cast<int>((2 + moment) * 989)));
    MakeFile(Spool() + "/report.pdf");
    EXPECT_EQ(WaitForExit(pid, input), 3);  // found; no time-out
    const Trace trace = Traced(Log());
    EXPECT_EQ(trace.reads, 2);  // the first test, and the first after the change
    EXPECT_GE(trace.tests, 3);
  }
}

TEST_F(LargeDirectory, AnotherCaseAndAFileWithoutExtensionAreReadOnceToo) {
  for (const std::string& name : {std::string("SPOOL\\REPORT.PDF"), std::string("SPOOL\\*.")}) {
    SCOPED_TRACE(name);
    SetUp();
    fs::remove(Spool() + "/ready");
    fs::remove(Log());
    int input = -1;
    const pid_t pid = Start(base_, TracedRun("/F:" + name), input);
    ASSERT_GT(pid, 0);
    WaitUntil([&] { return Traced(Log()).tests >= 4; }, 30s);
    EXPECT_EQ(Traced(Log()).reads, 1);
    MakeFile(Spool() + (name.ends_with(".") ? "/ready" : "/Report.pdf"));
    EXPECT_EQ(WaitForExit(pid, input), 3);
    EXPECT_EQ(Traced(Log()).reads, 2);
    fs::remove(Spool() + "/Report.pdf");
    fs::remove(Spool() + "/ready");
  }
}

// A small spool directory on tmpfs, a file system whose directory times
// the program trusts.
class TmpfsDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    struct statfs info {};
    if (statfs("/dev/shm", &info) != 0 || info.f_type != kTmpfsType) {
      GTEST_SKIP() << "needs a tmpfs at /dev/shm, which this machine has not";
    }
    if (!StraceWorks()) GTEST_SKIP() << "strace is missing or may not trace here";
    temporary_.emplace("tolvar-tmpfs", "/dev/shm");
    base_ = temporary_->Path();
    ASSERT_FALSE(base_.empty()) << "no temporary directory";
    ASSERT_FALSE(logs_.Path().empty()) << "no temporary directory";
    fs::create_directory(Spool());
    MakeFile(Spool() + "/old.dat");
    AgeDirectory(base_);
  }

  std::string Spool() const { return base_ + "/spool"; }
  std::string Log() const { return logs_.Path() + "/trace.log"; }

  static constexpr long kTmpfsType = 0x01021994;
  std::optional<TemporaryDirectory> temporary_;
  std::string base_;
  TemporaryDirectory logs_{"tolvar-trace"};
};

// The modification time put back, the change time now (as `tar -x` leaves
// a directory): the reading of a test that began within 2 s of that change
// is not trusted, though the modification time is an hour old.
TEST_F(TmpfsDirectory, ADirectoryChangedJustBeforeAReadingIsReadAgainThoughItsTimeIsPutBack) {
  for (int attempt = 1;; ++attempt) {
    ASSERT_LE(attempt, 3) << "the first test never came within 1.5 s of the change";
    fs::remove(Log());
    AgeDirectory(Spool());
    const auto changed = std::chrono::steady_clock::now();
    int input = -1;
    const pid_t pid = Start(base_, TracedCommand(Log(), "/F:SPOOL\\*.PDF", "/M:1"), input);
    ASSERT_GT(pid, 0);
    WaitUntil([&] { return Traced(Log()).reads > 0; }, 30s);
    ASSERT_GE(Traced(Log()).reads, 1);
    if (std::chrono::steady_clock::now() - changed > 1500ms) {  // a loaded machine: again
      EndRun(pid, input);
      continue;
    }
    // The second test, a second after the first, reads it again.
    WaitUntil([&] { return Traced(Log()).reads >= 2; }, 1500ms);
    EXPECT_GE(Traced(Log()).reads, 2);
    // Once the change is more than 2 s older than a reading, it stands. The
    // first test whose status call comes after that may have begun before
    // it; the next one's reading stands; a third's status call comes after
    // all that was read.
    ASSERT_TRUE(WaitUntilOlderThan({Spool()}, 2s));
    const int testsBefore = Traced(Log()).tests;
    ASSERT_TRUE(WaitUntil([&] { return Traced(Log()).tests >= testsBefore + 3; }));
    const int settled = Traced(Log()).reads;
    LetTimePass(3s);  // tests that read nothing
    EXPECT_EQ(Traced(Log()).reads, settled);
    // Unpacked as `tar -x` does: a file made, the time put back again.
    MakeFile(Spool() + "/report.pdf");
    AgeDirectory(Spool());
    EXPECT_EQ(WaitForExit(pid, input), 3);
    return;
  }
}

// Read again within a minute and some seconds, though nothing changed: a
// reading this fast is trusted for 60 s from its start.
TEST_F(TmpfsDirectory, AnUnchangedDirectoryIsReadInFullAgainAfterAMinute) {
  AgeDirectory(Spool());
  ASSERT_TRUE(WaitUntilOlderThan({Spool()}, 2s));
  fs::remove(Log());
  int input = -1;
  const pid_t pid = Start(base_, TracedCommand(Log(), "/F:SPOOL\\*.PDF", "/M:2"), input);
  ASSERT_GT(pid, 0);
  WaitUntil([&] { return Traced(Log()).reads > 0; }, 30s);
  ASSERT_EQ(Traced(Log()).reads, 1);
  LetTimePass(55s);  // tests of the unchanged directory that read nothing
  EXPECT_EQ(Traced(Log()).reads, 1);
  WaitUntil([&] { return Traced(Log()).reads >= 2; }, 20s);
  EXPECT_EQ(Traced(Log()).reads, 2);  // by 75 s
  EXPECT_GE(Traced(Log()).tests, 56);
  EndRun(pid, input);
}

// bindfs over a tree whose "data" is the root of a second file system: the
// tree's root and "data" show one device and inode (both tmpfs roots), and
// a file in "data" is found all the same. Needs root, bindfs and FUSE, in a
// mount namespace of the test's own (unshare -m).
TEST_F(FileSearchBinary, AFileBelowAPassThroughMountThatRepeatsNumbersIsFound) {
  const std::string mounts =
      "mkdir tree view && mount -t tmpfs tmpfs tree && mkdir tree/data && "
      "mount -t tmpfs tmpfs tree/data && touch tree/data/new.csv || exit 121; "
      "bindfs -f tree view & "
      "for i in $(seq 400); do mountpoint -q view && break; sleep 0.05; done; "
      "mountpoint -q view || exit 120; ";
  const std::string probe = "cd " + ShellQuoted(dir_) + "/probe || exit 122; " + mounts +
                            "s=$(stat -c %d.%i view view/data | uniq | wc -l); "
                            "umount view; wait; test \"$s\" = 1";
  fs::create_directories(dir_ + "/probe");
  if (geteuid() != 0 ||
      std::system(("unshare -m sh -c " + ShellQuoted(probe) + " >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "needs root, bindfs (tools/prepare-machine test) and a FUSE mount in a mount "
                    "namespace, with two tmpfs roots showing one device and inode through it";
  }
  const std::string run = mounts +
                          "cd view && \"$0\" '/F:DATA\\*.CSV' /D:1 /M:1; s=$?; cd ..; "
                          "umount view; wait; exit $s";
  int input = -1;
  const pid_t pid = Start(dir_, {"unshare", "-m", "sh", "-c", run, BinaryPath()}, input);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ExitWithin(pid, input, 20s), 3);
}

// An overlay mount whose lower layer gains a file: the merged directory's
// status stays exactly as it was, so only a reading at every test finds it.
// Mounting needs a user and mount namespace of its own (unshare -rm).
TEST_F(FileSearchBinary, AFileAddedToAnOverlaysLowerLayerIsFound) {
  for (const char* part : {"/lower/spool", "/upper/spool", "/work", "/merged"}) {
    fs::create_directories(dir_ + part);
  }
  const std::string mount = "mount -t overlay overlay -o lowerdir=" + dir_ +
                            "/lower,upperdir=" + dir_ + "/upper,workdir=" + dir_ + "/work " + dir_ +
                            "/merged";
  if (std::system(("unshare -rm sh -c '" + mount + "' >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "needs an overlay mounted in a user namespace (unshare -rm), "
                    "which this machine does not allow";
  }
  ASSERT_TRUE(WaitUntilOlderThan({dir_, dir_ + "/lower", dir_ + "/lower/spool", dir_ + "/upper",
                                  dir_ + "/upper/spool", dir_ + "/work", dir_ + "/merged"},
                                 2s));
  int input = -1;
  const std::string run =
      mount + " && cd " + dir_ + "/merged && exec \"$0\" '/F:SPOOL\\*.PDF' /D:1 /M:1";
  const pid_t pid = Start(dir_, {"unshare", "-rm", "sh", "-c", run, BinaryPath()}, input);
  ASSERT_GT(pid, 0);
  LetTimePass(4s);  // a few tests of the merged directory, which find nothing
  MakeFile(dir_ + "/lower/spool/report.pdf");
  EXPECT_EQ(ExitWithin(pid, input, 10s), 3);  // at one of the next tests, not a minute on
}

}  // namespace
}  // namespace tolvar::testing
