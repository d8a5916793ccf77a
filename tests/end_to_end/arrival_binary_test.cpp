// The real program, without a terminal, waiting at the default interval of
// 30 seconds: a file moved into place is found within moments and its
// command runs; with the watch turned off it waits for its next test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "process_probe.h"
#include "support/temporary_directory.h"
#include "tmux_session.h"
#include "wait_until.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// The program waiting in a directory of its own, in a session of its own,
// its input a pipe that stays open and silent, its output in out.txt.
class WaitingProgram {
 public:
  WaitingProgram(const std::string& directory, const std::vector<std::string>& arguments,
                 const char* watchSetting) {
    int ends[2];
    if (pipe(ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      setsid();
      dup2(ends[0], 0);
      const int out = open("out.txt", O_CREAT | O_WRONLY | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      close(ends[1]);
      setenv("TOLVAR_DELIVERY", "run", 1);
      if (watchSetting != nullptr) setenv("TOLVAR_ARRIVAL_WATCH", watchSetting, 1);
      std::vector<std::string> words = {BinaryPath()};
      words.insert(words.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      argv.reserve(words.size() + 1);
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(ends[0]);
    input_ = ends[1];
  }
  ~WaitingProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      Level();
    }
    if (input_ >= 0) close(input_);
  }
  WaitingProgram(const WaitingProgram&) = delete;
  WaitingProgram& operator=(const WaitingProgram&) = delete;

  pid_t Pid() const { return pid_; }
  int Level() {
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool ended_ = false;
};

class ArrivalBinary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // Starts the wait for IN\REPORT.TXT before its directory exists, and
  // returns once the program sleeps in its first pause.
  void StartWaiting(WaitingProgram& program) {
    // The first status line is written just before the first test.
    ASSERT_TRUE(WaitUntil(
        [this] { return temporary_.Read("out.txt").find("       ") != std::string::npos; }));
    ASSERT_TRUE(WaitUntilSleepsInPoll(program.Pid()));
  }
  // The file arrives as a careful sender delivers it: written aside, then
  // moved into place, in a directory made for it.
  void Deliver() {
    fs::create_directory(dir_ / "in");
    temporary_.Write("report.part", "contents");
    fs::rename(dir_ / "report.part", dir_ / "in" / "report.txt");
  }

  TemporaryDirectory temporary_{"tolvar-arrival"};
  const fs::path dir_ = temporary_.Path();
  const std::vector<std::string> arguments_ = {"/F:IN\\REPORT.TXT", "/R:touch ran.flg", "/D:30"};
};

TEST_F(ArrivalBinary, AFileMovedInIsFoundWithinMomentsAndItsCommandRuns) {
  WaitingProgram program(dir_.string(), arguments_, nullptr);
  StartWaiting(program);
  Deliver();
  // Well before the next test, 30 seconds after the first.
  EXPECT_TRUE(WaitUntil([this] { return fs::exists(dir_ / "ran.flg"); }, 10s))
      << temporary_.Read("out.txt");
  EXPECT_EQ(program.Level(), 3);
}

TEST_F(ArrivalBinary, WithTheWatchOffTheFileWaitsForTheNextTest) {
  WaitingProgram program(dir_.string(), arguments_, "off");
  StartWaiting(program);
  Deliver();
  // Well inside the 30 seconds to the next test.
  LetTimePass(2s);
  EXPECT_FALSE(fs::exists(dir_ / "ran.flg"));
}

}  // namespace
}  // namespace tolvar::testing
