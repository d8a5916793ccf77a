/*
 * Holds the controlling terminal for the run: puts it in raw mode, moves bytes both ways and
 * restores the saved settings once. Input is polled before it is read, so a caller sets how long
 * it waits. Once hungUp_ is set, reads return nothing and waits end at once; without a terminal
 * fd_ is -1 and the calls do nothing.
 */
#include "platform/posix/host_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/host_clock.h"
#include "platform/posix/host_signals.h"
#include "platform/posix/terminal_cursor_report.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kCursorReportLimitNanoseconds = 200'000'000;

termios RawSettings(termios settings) {
  // Ctrl-C and Ctrl-S must arrive as keys; Enter arrives as carriage return.
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  // read returns as soon as one byte is there, with no timer of its own; the waiting is left to
  // poll.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Waits for input on fd; 1 readable, 0 nothing within the time, -1 the line is gone.
int PollInput(int fd, int timeoutMilliseconds) {
  pollfd entry{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, timeoutMilliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return -1;
  if (ready == 0) return 0;
  // Tested before giving up: a line that hung up may still hold bytes to read, and then both flags
  // are set.
  if ((entry.revents & POLLIN) != 0) return 1;
  return -1;
}

}  // namespace

HostTerminal::HostTerminal() {
  // Handlers first: from the moment raw mode is on, a signal must find them.
  InstallTerminationHandlers();
  // /dev/tty reaches the terminal even when the standard handles are redirected; O_CLOEXEC keeps
  // the descriptor from a shell started later.
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (tcgetattr(fd_, &saved_) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  // Armed before raw mode begins, so a signal in between finds the settings to restore.
  ArmTerminalRescue(fd_, saved_);
  const termios raw = RawSettings(saved_);
  tcsetattr(fd_, TCSANOW, &raw);
}

HostTerminal::~HostTerminal() {
  GiveBack();
  if (fd_ >= 0) close(fd_);
}

HostTerminal::Size HostTerminal::CurrentSize() const {
  Size size;
  winsize window{};
  if (fd_ >= 0 && ioctl(fd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  return size;
}

std::optional<CursorPosition> HostTerminal::AskCursorPosition(std::string& typed) {
  if (fd_ < 0) return std::nullopt;
  Write("\x1b[6n");
  const std::uint64_t deadline = MonotonicNanoseconds() + kCursorReportLimitNanoseconds;
  std::string answer;
  for (;;) {
    if (auto position = TakeCursorReport(answer)) {
      typed += answer;
      return position;
    }
    const std::uint64_t now = MonotonicNanoseconds();
    if (now >= deadline) break;
    // Rounded up: with 1 ns left the wait is 1 ms, not 0, which would make the loop spin until the
    // deadline.
    const int waitMilliseconds = static_cast<int>((deadline - now + 999'999) / 1'000'000);
    const std::string arrived = ReadAvailable(waitMilliseconds);
    if (arrived.empty() && hungUp_) break;
    answer += arrived;
  }
  typed += answer;
  return std::nullopt;
}

void HostTerminal::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; nothing more can be shown
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string HostTerminal::ReadAvailable(int timeoutMilliseconds) {
  std::string bytes;
  if (fd_ < 0 || hungUp_) return bytes;
  // Only this first poll waits; the later ones take what is already there.
  int ready = PollInput(fd_, timeoutMilliseconds);
  while (ready == 1) {
    char buffer[256];
    const ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      hungUp_ = count == 0 || errno != EAGAIN;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
    ready = PollInput(fd_, 0);
  }
  if (ready < 0) hungUp_ = true;
  return bytes;
}

bool HostTerminal::WaitForInput() {
  if (fd_ < 0 || hungUp_) return false;
  const int ready = PollInput(fd_, -1);
  if (ready < 0) hungUp_ = true;
  return ready == 1;
}

void HostTerminal::DiscardInput() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

void HostTerminal::GiveBack() {
  // Takes effect once, though both Terminate and the destructor call it. The rescue is disarmed
  // last, so a signal midway still restores the settings. fd_ stays open for the key delivery.
  if (fd_ < 0 || givenBack_) return;
  givenBack_ = true;
  Write(kTerminalResetSequence);
  tcsetattr(fd_, TCSADRAIN, &saved_);
  DisarmTerminalRescue();
}

}  // namespace tolvar
