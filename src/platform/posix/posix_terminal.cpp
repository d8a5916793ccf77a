#include "platform/posix/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/shortage_notice.h"
#include "platform/posix/terminal_cursor_report.h"
#include "platform/posix/terminal_environment.h"

namespace tolvar {
namespace {

termios RawSettings(termios settings, bool signalKeys) {
  // Ctrl-C and Ctrl-S must arrive as keys; Enter arrives as carriage return.
  // When the keys are not the program's input, Ctrl-C, Ctrl-\ and Ctrl-Z
  // keep their signals, so the user can still stop it from the keyboard.
  tcflag_t off = ECHO | ICANON | IEXTEN;
  if (!signalKeys) off |= ISIG;
  settings.c_lflag &= ~off;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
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
  if ((entry.revents & POLLIN) != 0) return 1;
  return -1;
}

int MillisecondsUntil(std::uint64_t deadline) {
  const std::uint64_t now = MonotonicNanoseconds();
  return now >= deadline ? 0 : static_cast<int>((deadline - now + 999'999) / 1'000'000);
}

bool InForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

}  // namespace

PosixTerminal::PosixTerminal() {
  // Handlers first: from the moment raw mode is on, a signal must find them.
  InstallSignalHandlers();
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    // No terminal at all (cron, a pipe) is a way to run; a terminal there
    // but out of reach for want of descriptors is not, and is told.
    ShortageNotice().Tell(errno,
                          "the terminal /dev/tty could not be opened, so no window is shown");
    return;
  }
  if (tcgetattr(fd_, &saved_) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  canPaint_ = TerminalAddressesCursor(std::getenv("TERM"));
  // Started in the background, the terminal is the shell's until `fg`.
  if (!InForeground(fd_)) {
    suspended_ = true;
    startedAway_ = true;
    return;
  }
  TakeRawMode();
}

PosixTerminal::~PosixTerminal() {
  GiveBack();
  if (fd_ >= 0) close(fd_);
}

void PosixTerminal::TakeRawMode() {
  ArmTerminalRescue(fd_, saved_, canPaint_);
  const termios raw = RawSettings(saved_, signalKeys_);
  tcsetattr(fd_, TCSANOW, &raw);
  // Pastes are marked only while the keys typed here are the program's.
  Write(signalKeys_ ? kBracketedPasteOff : kBracketedPasteOn);
}

void PosixTerminal::KeepSignalKeys() {
  signalKeys_ = true;
  if (InUse()) TakeRawMode();
}

PosixTerminal::Size PosixTerminal::CurrentSize() const {
  Size size;
  winsize window{};
  if (fd_ >= 0 && ioctl(fd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  return size;
}

bool PosixTerminal::AwaitByte(std::uint64_t deadline, std::string& arrived) {
  const int wait = MillisecondsUntil(deadline);
  if (wait == 0) return false;
  // One byte at a time: what the answer leaves in the queue stays there.
  if (PollInput(fd_, wait) != 1) return true;
  char byte = 0;
  const ssize_t count = read(fd_, &byte, 1);
  if (count == 1) arrived += byte;
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) hungUp_ = true;
  return true;
}

std::optional<CursorPosition> PosixTerminal::AskCursorPosition(int reportsDropped) {
  if (!CanPaint()) return std::nullopt;
  // A terminal answers in the order it was asked.
  reportsDropped_ = reportsDropped;
  int earlier = std::max(0, AnswersDue(reportsDropped));
  // Due before it is asked: a signal in between must await it.
  ++questions_;
  lastAskedAt_ = MonotonicNanoseconds();
  NoteAnswersDue();
  Write("\x1b[6n");
  const std::uint64_t deadline = CursorReportDeadline(lastAskedAt_, ReportWait::kAsked);
  // An earlier answer's start may wait among the bytes kept.
  std::string arrived;
  arrived.swap(kept_);
  std::optional<CursorPosition> position;
  while (!position && !hungUp_) {
    if (const std::optional<CursorPosition> answer = TakeCursorReport(arrived)) {
      ++answersTaken_;
      if (earlier > 0) {
        --earlier;
      } else {
        position = answer;
      }
    } else if (!AwaitByte(deadline, arrived)) {
      break;
    }
  }
  kept_ = std::move(arrived);
  NoteAnswersDue();
  return position;
}

void PosixTerminal::NoteReportsDropped(int reportsDropped) {
  if (reportsDropped == reportsDropped_) return;
  reportsDropped_ = reportsDropped;
  NoteAnswersDue();
}

void PosixTerminal::NoteAnswersDue() const {
  SetCursorAnswersDue(std::max(0, AnswersDue(reportsDropped_)), lastAskedAt_);
}

void PosixTerminal::AwaitLateCursorReport(int reportsDropped) {
  reportsDropped_ = reportsDropped;
  int due = AnswersDue(reportsDropped);
  if (due <= 0 || !InUse()) return;
  // The answers may already wait among the bytes kept.
  std::string arrived;
  arrived.swap(kept_);
  const std::uint64_t deadline = CursorReportDeadline(lastAskedAt_, ReportWait::kAtTheEnd);
  while (!hungUp_) {
    while (due > 0 && TakeCursorReport(arrived)) {
      ++answersTaken_;
      --due;
    }
    if (due == 0 || !AwaitByte(deadline, arrived)) break;
  }
  kept_ = std::move(arrived);
  NoteAnswersDue();
}

void PosixTerminal::Write(std::string_view bytes) {
  if (!CanPaint()) return;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; nothing more can be shown
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::optional<char> PosixTerminal::ReadByte(int timeoutMilliseconds) {
  if (!kept_.empty()) {
    const char byte = kept_.front();
    kept_.erase(0, 1);
    return byte;
  }
  if (!InUse() || hungUp_) return std::nullopt;
  const int ready = PollInput(fd_, timeoutMilliseconds);
  if (ready < 0) hungUp_ = true;
  if (ready != 1) return std::nullopt;
  for (;;) {
    char byte = 0;
    const ssize_t count = read(fd_, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    hungUp_ = count == 0 || errno != EAGAIN;
    return std::nullopt;
  }
}

void PosixTerminal::DiscardInput() {
  kept_.clear();
  if (InUse()) tcflush(fd_, TCIFLUSH);
}

bool PosixTerminal::TakeBackAfterContinue() {
  if (fd_ < 0 || givenBack_) return false;
  suspended_ = !InForeground(fd_);
  if (suspended_) return false;
  // First time in the foreground: the settings to give back are those the
  // shell hands over now.
  if (startedAway_ && tcgetattr(fd_, &saved_) != 0) return false;
  startedAway_ = false;
  TakeRawMode();
  return true;
}

void PosixTerminal::GiveBack() {
  if (fd_ < 0 || givenBack_) return;
  if (!suspended_) {
    if (!takenForInput_) Write(kTerminalResetSequence);
    tcsetattr(fd_, TCSADRAIN, &saved_);
  }
  givenBack_ = true;
  takenForInput_ = false;
  DisarmTerminalRescue();
}

bool PosixTerminal::TakeBackForInput() {
  if (fd_ < 0 || !givenBack_ || suspended_ || hungUp_) return false;
  // A signal meanwhile puts the settings back; the screen is already.
  ArmTerminalRescue(fd_, saved_, false);
  const termios raw = RawSettings(saved_, signalKeys_);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    DisarmTerminalRescue();
    return false;
  }
  givenBack_ = false;
  takenForInput_ = true;
  return true;
}

void PosixTerminal::DrainQueue(std::string& bytes) {
  while (PollInput(fd_, 0) == 1) {
    char buffer[256];
    const ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string PosixTerminal::TakeUnusedInput(std::string_view unused) {
  std::string bytes(unused);
  bytes += kept_;
  kept_.clear();
  // Only when something must go back: whatever arrived after it must then
  // follow it again. Otherwise the queue is left alone.
  if (bytes.empty() || !InUse()) return bytes;
  DrainQueue(bytes);
  while (TakeCursorReport(bytes)) {
  }
  return bytes;
}

std::string PosixTerminal::TakeArrivedInput(bool queueToo) {
  std::string bytes;
  bytes.swap(kept_);
  if (queueToo && InUse() && !hungUp_) DrainQueue(bytes);
  return bytes;
}

bool PosixTerminal::QueueHoldsInput() const {
  return InUse() && !hungUp_ && PollInput(fd_, 0) == 1;
}

void PosixTerminal::ReturnInput(std::string_view bytes) {
  if (fd_ < 0 || suspended_) return;
  for (const char& byte : bytes) {
    if (ioctl(fd_, TIOCSTI, &byte) != 0) return;
  }
}

}  // namespace tolvar
