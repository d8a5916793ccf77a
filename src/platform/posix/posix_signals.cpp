#include "platform/posix/posix_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/posix/terminal_cursor_report.h"

namespace tolvar {
namespace {

constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t kCursorMoveSize = 24;
// What a signal reads while it awaits a cursor answer: keys typed meanwhile
// and the answer. Keys beyond this many are left in the queue.
constexpr std::size_t kAwaitedBytes = 256;

// Read by the signal handlers, so it may hold only what is safe to reach
// from there: descriptors, a copy of the settings, a few bytes and flags.
struct TerminalRescue {
  int fd = -1;
  termios saved{};
  volatile std::sig_atomic_t sendsCodes = 1;
  char cursorMove[kCursorMoveSize] = {};
  volatile std::sig_atomic_t cursorMoveLength = 0;
  volatile std::sig_atomic_t armed = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  // Set before a byte goes into the pipe, so that a pipe known empty is not
  // read at every pass.
  volatile std::sig_atomic_t woken = 0;
  volatile std::sig_atomic_t cursorAnswersDue = 0;
  std::atomic<std::uint64_t> cursorAskedAt{0};
  // The signals found ignored at the first installation, a bit per number.
  unsigned long long ignoredAtStart = 0;
  bool startNoted = false;
};

TerminalRescue rescue;

bool IsIgnored(int signalNumber) {
  struct sigaction current {};
  return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void WriteQuietly(int fd, const char* bytes, std::size_t size) {
  const ssize_t ignored = write(fd, bytes, size);
  (void)ignored;
}

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "read in a signal handler");

std::uint64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
         static_cast<std::uint64_t>(now.tv_nsec);
}

// Reads the terminal, still raw, until the answers due have come, the line
// is gone or the signal's moment is over; the answers are dropped, the
// other bytes are left in `bytes`. Their number.
std::size_t AwaitDueAnswers(char (&bytes)[kAwaitedBytes]) {
  int due = rescue.cursorAnswersDue;
  std::size_t length = 0;
  const std::uint64_t deadline =
      SignalledCursorReportDeadline(rescue.cursorAskedAt, NowNanoseconds());
  while (due > 0 && length < kAwaitedBytes) {
    const std::uint64_t now = NowNanoseconds();
    if (now >= deadline) break;
    pollfd entry{rescue.fd, POLLIN, 0};
    const int wait = static_cast<int>((deadline - now + 999'999) / 1'000'000);
    if (poll(&entry, 1, wait) != 1 || (entry.revents & POLLIN) == 0) break;
    if (read(rescue.fd, bytes + length, 1) != 1) break;
    ++length;
    const std::size_t answer = CursorReportLengthAtEnd(std::string_view(bytes, length));
    if (answer > 0) {
      length -= answer;
      --due;
    }
  }
  return length;
}

// Typed back for the shell once the settings are, as at a normal end.
void ReturnBytes(const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (ioctl(rescue.fd, TIOCSTI, bytes + i) != 0) return;
  }
}

// The interrupted paint may have stopped inside a sequence; the Escape that
// opens the reset sequence ends it. Ending, the program first takes the
// answers still due out of the terminal's input.
void GiveTerminalBack(bool ending) {
  if (rescue.armed == 0) return;
  if (rescue.sendsCodes != 0) {
    WriteQuietly(rescue.fd, kTerminalResetSequence.data(), kTerminalResetSequence.size());
    WriteQuietly(rescue.fd, rescue.cursorMove, static_cast<std::size_t>(rescue.cursorMoveLength));
  }
  char typed[kAwaitedBytes];
  const std::size_t typedLength = ending ? AwaitDueAnswers(typed) : 0;
  tcsetattr(rescue.fd, TCSANOW, &rescue.saved);
  ReturnBytes(typed, typedLength);
}

void Wake() {
  rescue.woken = 1;
  if (rescue.wakeWrite >= 0) WriteQuietly(rescue.wakeWrite, "!", 1);
}

extern "C" void GiveTerminalBackAndExit(int signalNumber) {
  GiveTerminalBack(true);
  _exit(128 + signalNumber);
}

extern "C" void GiveTerminalBackAndStop(int signalNumber);

void Install(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits until the first one is done.
  for (int other : kTerminatingSignals) sigaddset(&action.sa_mask, other);
  for (int other : kStoppingSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

extern "C" void GiveTerminalBackAndStop(int signalNumber) {
  const int savedErrno = errno;
  GiveTerminalBack(false);
  rescue.armed = 0;
  // Stop the way the signal would have stopped the program, then carry on
  // with the handler in place again once continued.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signalNumber, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  Install(signalNumber, GiveTerminalBackAndStop);
  rescue.continued = 1;
  Wake();
  errno = savedErrno;
}

extern "C" void NoteResize(int) {
  const int savedErrno = errno;
  rescue.resized = 1;
  Wake();
  errno = savedErrno;
}

extern "C" void NoteContinue(int) {
  const int savedErrno = errno;
  rescue.continued = 1;
  Wake();
  errno = savedErrno;
}

void MakeWakePipe() {
  int ends[2];
  if (pipe(ends) != 0) return;
  for (int end : ends) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  rescue.wakeRead = ends[0];
  rescue.wakeWrite = ends[1];
}

}  // namespace

void ArmTerminalRescue(int fd, const termios& saved, bool sendsCodes) {
  rescue.armed = 0;
  rescue.fd = fd;
  rescue.saved = saved;
  rescue.sendsCodes = sendsCodes ? 1 : 0;
  rescue.armed = 1;
}

void DisarmTerminalRescue() { rescue.armed = 0; }

void SetCursorAnswersDue(int count, std::uint64_t askedAt) {
  // The moment first: a handler that sees the count reads it.
  rescue.cursorAskedAt = askedAt;
  rescue.cursorAnswersDue = count;
}

void SetRescueCursor(int row, int column, int terminalRows) {
  char move[kCursorMoveSize];
  // Below the last row the terminal scrolls up one line to make room.
  const bool beyond = row > terminalRows;
  const int length = std::snprintf(move, sizeof move, "\x1b[%d;%dH%s", beyond ? terminalRows : row,
                                   column, beyond ? "\n" : "");
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof move) return;
  // Written while no handler may read it half done.
  rescue.cursorMoveLength = 0;
  for (int i = 0; i < length; ++i) rescue.cursorMove[i] = move[i];
  rescue.cursorMoveLength = length;
}

std::string_view RescueCursorMove() {
  return {rescue.cursorMove, static_cast<std::size_t>(rescue.cursorMoveLength)};
}

void InstallSignalHandlers() {
  if (rescue.wakeRead < 0) MakeWakePipe();
  if (!rescue.startNoted) {
    for (int signalNumber :
         {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) {
      if (IsIgnored(signalNumber)) rescue.ignoredAtStart |= 1ULL << signalNumber;
    }
    rescue.startNoted = true;
  }
  for (int signalNumber : kTerminatingSignals) {
    if (!IgnoredAtStart(signalNumber)) Install(signalNumber, GiveTerminalBackAndExit);
  }
  for (int signalNumber : kStoppingSignals) {
    if (!IgnoredAtStart(signalNumber)) Install(signalNumber, GiveTerminalBackAndStop);
  }
  Install(SIGWINCH, NoteResize);
  Install(SIGCONT, NoteContinue);
  std::signal(SIGPIPE, SIG_IGN);
}

bool IgnoredAtStart(int signalNumber) {
  return signalNumber > 0 && signalNumber < 64 &&
         (rescue.ignoredAtStart >> signalNumber & 1ULL) != 0;
}

int TerminalEventDescriptor() { return rescue.wakeRead; }

TerminalEvents TakeTerminalEvents() {
  // A handler between clearing the flag and reading the pipe sets it again.
  if (rescue.woken == 0) return {};
  rescue.woken = 0;
  char drained[64];
  while (rescue.wakeRead >= 0 && read(rescue.wakeRead, drained, sizeof drained) > 0) {
  }
  TerminalEvents events;
  events.resized = rescue.resized != 0;
  events.continued = rescue.continued != 0;
  rescue.resized = 0;
  rescue.continued = 0;
  return events;
}

}  // namespace tolvar
