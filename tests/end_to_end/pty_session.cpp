/*
 * Runs a shell command on a new pseudo-terminal, drives it from the test's side and turns the
 * bytes it wrote into a screen. The constructor forks the command, and ReadSome is the one place
 * that moves its output from the master descriptor into output_ and chunks_. The timed waits are
 * loops over ReadSome, so output keeps being drained while a condition, a span or the exit is
 * awaited. WaitForExit records the status once the child is reaped, and the destructor relies on
 * that record. RenderWithPyte is separate and works on any bytes given.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tmux_session.h"
#include "wait_until.h"

namespace tolvar::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds down, so 0.6 ms left counts as expired. The clamp matters because poll takes a negative
// timeout as no timeout at all.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

PtySession::PtySession(const std::string& command, const std::vector<std::string>& environment,
                       int rows, int columns) {
  const char* path = std::getenv("PATH");
  std::vector<std::string> settings = {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                                       "HOME=/tmp", "TERM=xterm-256color", "LANG=C.UTF-8",
                                       "t=" + BinaryPath()};
  // A setting given again, such as LANG=C, is added after the default and does not replace it, so
  // both entries are passed on.
  settings.insert(settings.end(), environment.begin(), environment.end());
  // The pointers lead into the strings of `settings`, which must not change from here until
  // execve.
  std::vector<char*> envp;
  envp.reserve(settings.size() + 1);
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  std::string text = command;
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* argv[] = {shell, option, text.data(), nullptr};

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    execve(shell, argv, envp.data());
    // Reached only when execve fails. _exit keeps the forked copy from running the test's exit
    // handlers or flushing its buffers.
    _exit(127);
  }
  // Programs started later must not inherit the master, or closing it here would not hang up the
  // terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
  // Once status_ is set the child is reaped and its process id may belong to another process, so
  // only an unreaped child is killed.
  if (!status_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool PtySession::ReadSome(int milliseconds) {
  pollfd entry{master_, POLLIN, 0};
  const int ready = poll(&entry, 1, milliseconds);
  // A timeout or an interrupted call is true as well: true does not mean that bytes came.
  if (ready <= 0) return ready == 0 || errno == EINTR;
  char buffer[4096];
  const ssize_t count = read(master_, buffer, sizeof buffer);
  if (count <= 0) return count < 0 && errno == EINTR;  // EIO: every slave end is closed
  // The size is taken before the append: with 10 bytes held and 5 read, the chunk's offset is 10.
  chunks_.push_back({std::chrono::steady_clock::now(), output_.size()});
  output_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

void PtySession::ReadWaiting() {
  // Polls first because ReadSome(0) is also true when nothing is there, which alone would loop
  // forever.
  for (pollfd entry{master_, POLLIN, 0}; poll(&entry, 1, 0) > 0 && ReadSome(0);) {
  }
}

int PtySession::Unread() const {
  // The terminal's side holds what the command has yet to read.
  const int terminal = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return -1;
  int count = -1;
  if (ioctl(terminal, FIONREAD, &count) != 0) count = -1;
  close(terminal);
  return count;
}

bool PtySession::ReadUntil(std::string_view text, std::chrono::milliseconds limit) {
  // Searches all output since the start, so text read earlier satisfies it at once.
  return WaitUntil([&] { return output_.find(text) != std::string::npos; }, limit);
}

bool PtySession::WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    ReadWaiting();
    if (holds()) return true;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return holds();
    // The output is read as it comes, so that each chunk keeps the moment
    // it came at; what is not output is asked again every interval.
    const int wait = std::min(left, static_cast<int>(kAskingInterval.count()));
    // After the end of output ReadSome returns at once, and the sleep keeps the loop from spinning
    // while `holds` is still awaited.
    if (!ReadSome(wait)) testing::LetTimePass(std::chrono::milliseconds(wait));
  }
}

void PtySession::LetTimePass(std::chrono::milliseconds span) {
  const Clock::time_point deadline = Clock::now() + span;
  for (int left; (left = MillisecondsLeft(deadline)) > 0;) {
    if (!ReadSome(left)) break;
  }
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds limit) {
  WaitUntil(
      [&] {
        int status = 0;
        // Asks only until the child is reaped, so later calls return the kept status. Exit 3 gives
        // 3, and SIGTERM (15) gives 143.
        if (!status_ && waitpid(child_, &status, WNOHANG) == child_) {
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_.has_value();
      },
      limit);
  return status_;
}

PyteScreen RenderWithPyte(const std::string& bytes, bool utf8, int rows, int columns) {
  PyteScreen screen;
  char pattern[] = "/tmp/tolvar-pyte-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return screen;
  close(fd);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // python reads it.
  std::ofstream(pattern, std::ios::binary) << bytes;
  // Debian's python3 has pyte; a python3 earlier on PATH may not.
  const std::string script =
      "import sys, pyte\n"
      "screen = pyte.Screen(int(sys.argv[2]), int(sys.argv[1]))\n"
      "stream = pyte.ByteStream(screen)\n"
      "stream.use_utf8 = sys.argv[4] == 'utf8'\n"
      "stream.feed(open(sys.argv[3], 'rb').read())\n"
      "for line in screen.display: print(line)\n"
      "print(screen.cursor.y + 1, screen.cursor.x + 1)\n";
  const std::string command = "/usr/bin/python3 -c " + ShellQuoted(script) + " " +
                              std::to_string(rows) + " " + std::to_string(columns) + " " + pattern +
                              (utf8 ? " utf8" : " bytes");
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string all;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) all.append(buffer, n);
    pclose(pipe);
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
      screen.rows.push_back(all.substr(start, end - start));
    }
  }
  unlink(pattern);
  // The script prints the rows and then the cursor: 25 rows make 26 lines, and any other count is
  // taken as a failed run.
  if (screen.rows.size() != static_cast<std::size_t>(rows) + 1) return PyteScreen{};
  std::sscanf(screen.rows.back().c_str(), "%d %d", &screen.cursorRow, &screen.cursorColumn);
  screen.rows.pop_back();
  return screen;
}

}  // namespace tolvar::testing
