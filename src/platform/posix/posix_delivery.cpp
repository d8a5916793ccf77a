#include "platform/posix/posix_delivery.h"

#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/posix/file_text.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_signals.h"

extern char** environ;

namespace tolvar {
namespace {

constexpr int kCapSysAdmin = 21;
constexpr int kPassedOn[] = {SIGTERM, SIGHUP};
// How long the rest of a signalled command may take to end after its shell.
constexpr std::uint64_t kGroupEndWaitNanoseconds = 5'000'000'000;

// What the handler that passes signals on reaches: the command's process
// group (0 until it has started) and the signal that came.
volatile sig_atomic_t runningGroup = 0;
volatile sig_atomic_t signalCame = 0;

// A stopped command is continued, so that it can answer the signal.
void PassOn(int signalNumber) {
  signalCame = signalNumber;
  if (runningGroup <= 0) return;
  kill(-static_cast<pid_t>(runningGroup), signalNumber);
  kill(-static_cast<pid_t>(runningGroup), SIGCONT);
}

sigset_t PassedOnSignals() {
  sigset_t passed;
  sigemptyset(&passed);
  for (int signalNumber : kPassedOn) sigaddset(&passed, signalNumber);
  return passed;
}

// While the command runs, Ctrl-C and Ctrl-\ belong to it, as with system(),
// and a SIGTERM or SIGHUP is the command's to answer; what was ignored at
// the start stays ignored.
class SignalsWhileRunning {
 public:
  SignalsWhileRunning() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
    struct sigaction passOn {};
    passOn.sa_handler = PassOn;
    sigemptyset(&passOn.sa_mask);
    for (std::size_t i = 0; i < std::size(kPassedOn); ++i) {
      sigaction(kPassedOn[i], IgnoredAtStart(kPassedOn[i]) ? &ignore : &passOn, &passed_[i]);
    }
  }
  ~SignalsWhileRunning() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    for (std::size_t i = 0; i < std::size(kPassedOn); ++i) {
      sigaction(kPassedOn[i], &passed_[i], nullptr);
    }
    runningGroup = 0;
  }
  SignalsWhileRunning(const SignalsWhileRunning&) = delete;
  SignalsWhileRunning& operator=(const SignalsWhileRunning&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
  struct sigaction passed_[std::size(kPassedOn)]{};
};

// The command's processes whose shell ends before them come to this
// process rather than to init, so that it can wait for the whole group.
class OrphansComeHere {
 public:
  OrphansComeHere() {
    prctl(PR_GET_CHILD_SUBREAPER, &before_);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  ~OrphansComeHere() { prctl(PR_SET_CHILD_SUBREAPER, before_); }
  OrphansComeHere(const OrphansComeHere&) = delete;
  OrphansComeHere& operator=(const OrphansComeHere&) = delete;

 private:
  int before_ = 0;
};

// The terminal's echo off for as long as this lives, when it was on.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd, &saved_) != 0 || (saved_.c_lflag & ECHO) == 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    changed_ = tcsetattr(fd, TCSANOW, &quiet) == 0;
  }
  ~EchoOff() {
    if (changed_) tcsetattr(fd_, TCSANOW, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool changed_ = false;
};

// Sets the foreground group of the terminal `fd` from wherever this process
// stands: from the background that would stop it with SIGTTOU, held here.
void MakeForeground(int fd, pid_t group) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stop, &before);
  tcsetpgrp(fd, group);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Stopped from the terminal (Ctrl-Z, or reading it from the background),
// the command stops the program's own job too, as it would have stopped it
// when they were one group, so that the shell above sees a stopped job.
// Continued, the program gives the command the terminal again where it has
// it itself, and continues it; one stopped for want of the terminal goes on
// only with it, or it would stop again at once.
void StopAlongWith(pid_t group, int signalNumber, int terminalFd) {
  kill(0, IgnoredAtStart(signalNumber) ? SIGSTOP : signalNumber);
  const bool foreground = terminalFd >= 0 && tcgetpgrp(terminalFd) == getpgrp();
  if (foreground) MakeForeground(terminalFd, group);
  if (foreground || signalNumber == SIGTSTP) kill(-group, SIGCONT);
}

// Waits for the shell to end; `terminalFd` is the terminal handed to its
// group, -1 when none was.
void AwaitShell(pid_t shell, int terminalFd) {
  for (;;) {
    int status = 0;
    if (waitpid(shell, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!WIFSTOPPED(status)) return;
    const int stop = WSTOPSIG(status);
    if (stop == SIGTSTP || stop == SIGTTIN || stop == SIGTTOU)
      StopAlongWith(shell, stop, terminalFd);
  }
}

// What is left of the group once its shell has ended, for a few seconds at
// most: a process that ignores the signal passed on must not keep the
// program, and the one who sent it, waiting for ever.
void AwaitGroup(pid_t group) {
  sigset_t childEnded;
  sigemptyset(&childEnded);
  sigaddset(&childEnded, SIGCHLD);
  sigset_t before;
  // Held, an end that comes between the look and the wait is not lost.
  sigprocmask(SIG_BLOCK, &childEnded, &before);
  const std::uint64_t deadline = MonotonicNanoseconds() + kGroupEndWaitNanoseconds;
  for (;;) {
    const pid_t ended = waitpid(-group, nullptr, WNOHANG);
    if (ended > 0 || (ended < 0 && errno == EINTR)) continue;
    const std::uint64_t now = MonotonicNanoseconds();
    if (ended < 0 || now >= deadline) break;
    const std::uint64_t left = deadline - now;
    const timespec wait{static_cast<time_t>(left / 1'000'000'000),
                        static_cast<long>(left % 1'000'000'000)};
    sigtimedwait(&childEnded, nullptr, &wait);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Starts /bin/sh -c `command` in a group of its own, the foreground of
// `foregroundFd` unless that is -1, with the signal mask `mask`; the error
// number when it could not be started.
int StartShell(const std::string& command, int foregroundFd, const sigset_t& mask, pid_t& child) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command starts with the signal dispositions a shell would give it,
  // not with the ones this program chose for itself: what was ignored when
  // the program started stays ignored.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signalNumber : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP}) {
    if (!IgnoredAtStart(signalNumber)) sigaddset(&defaults, signalNumber);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Done by the child before the shell starts, so the command never meets
  // the terminal from the background.
  if (foregroundFd >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions, foregroundFd);
  char shell[] = "/bin/sh";
  char option[] = "-c";
  // The end of the shell's options: a command beginning with "-" or "+" is
  // still the command, as it would be at a prompt.
  char endOfOptions[] = "--";
  std::string text = command;
  char* arguments[] = {shell, option, endOfOptions, text.data(), nullptr};
  const int failure = posix_spawn(&child, shell, &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return failure;
}

// Enough for any /proc file read here; an unreadable one reads as empty.
constexpr std::size_t kLargestProcFile = std::size_t{1} << 20;

std::string FileText(const char* path) {
  return ReadFileText(path, kLargestProcFile).value_or(std::string());
}

unsigned long long EffectiveCapabilities() {
  const std::string status = FileText("/proc/self/status");
  const std::size_t at = status.find("CapEff:");
  if (at == std::string::npos) return 0;
  return std::strtoull(status.c_str() + at + 7, nullptr, 16);
}

// Only a job whose input is the session's terminal, in its foreground, can
// have a shell read that terminal after it.
bool ForegroundOnItsTerminal(const JobStanding& standing) {
  return standing.inputIsControllingTerminal && standing.foreground;
}

// Read at the end only, when there is something to deliver: two small files
// of the parent's, and those only for a job that stands where a shell may
// read its terminal after it.
bool ShellIsProvenReader(int terminalFd) {
  const JobStanding standing = ThisJobStanding(terminalFd);
  if (!ForegroundOnItsTerminal(standing)) return false;
  const std::optional<ParentProcess> parent = ReadProcess(standing.parent);
  const std::vector<std::string> arguments =
      parent ? ReadArguments(standing.parent).value_or(std::vector<std::string>())
             : std::vector<std::string>();
  return ShellReadsTerminalAfter(standing, parent, arguments);
}

class TerminalWays : public DeliveryWays {
 public:
  TerminalWays(int terminalFd, bool cellsAreCodePage437, int errorFd,
               const std::function<void()>& beforeRunning,
               const std::function<void()>& beforeDelivering)
      : terminalFd_(terminalFd),
        cellsAreCodePage437_(cellsAreCodePage437),
        errorFd_(errorFd),
        beforeRunning_(beforeRunning),
        beforeDelivering_(beforeDelivering) {}

  DeliveryFacts Facts() override {
    DeliveryFacts facts;
    facts.terminalOwned = terminalFd_ >= 0;
    facts.shellReadsAfter = ShellIsProvenReader(terminalFd_);
    facts.typingAllowed = TypingAllowedHere();
    facts.queueSize = kTerminalQueueCharacters;
    facts.unit = TextUnit::kBytes;
    facts.cellsAreCodePage437 = cellsAreCodePage437_;
    return facts;
  }

  std::string Type(std::string_view text) override {
    if (beforeDelivering_) beforeDelivering_();
    const int refusal = TypeIntoTerminal(terminalFd_, text);
    if (refusal == 0) return {};
    return "the terminal refused typed input (" + std::string(std::strerror(refusal)) + ")";
  }
  std::string Run(const std::string& command) override {
    if (beforeDelivering_) beforeDelivering_();
    const ShellRun run = RunThroughShell(command, terminalFd_, beforeRunning_);
    signal_ = run.signal;
    if (run.failure == 0) return {};
    return std::string("/bin/sh could not be started (") + std::strerror(run.failure) + ")";
  }
  void Tell(std::string_view line) override {
    const ssize_t ignored = write(errorFd_, line.data(), line.size());
    (void)ignored;
  }
  int Signal() const { return signal_; }

 private:
  int terminalFd_;
  bool cellsAreCodePage437_;
  int errorFd_;
  const std::function<void()>& beforeRunning_;
  const std::function<void()>& beforeDelivering_;
  int signal_ = 0;
};

}  // namespace

JobStanding ThisJobStanding(int terminalFd) {
  JobStanding standing;
  standing.process = getpid();
  standing.parent = getppid();
  standing.processGroup = getpgrp();
  standing.session = getsid(0);
  const pid_t terminalSession = tcgetsid(STDIN_FILENO);
  standing.inputIsControllingTerminal =
      terminalSession != -1 && terminalSession == standing.session;
  standing.foreground = terminalFd >= 0 && tcgetpgrp(terminalFd) == standing.processGroup;
  return standing;
}

bool ShellReadsTerminalAfter(const JobStanding& standing,
                             const std::optional<ParentProcess>& parent,
                             std::span<const std::string> parentArguments) {
  if (!ForegroundOnItsTerminal(standing) || !parent) return false;
  return parent->process == standing.parent && IsKnownShell(parent->program) &&
         parent->session == standing.session && parent->processGroup == parent->process &&
         parent->processGroup != standing.processGroup && ShellReadsItsInput(parentArguments);
}

bool TypingAllowedBy(std::string_view legacySetting, unsigned long long effectiveCapabilities) {
  if (legacySetting.empty() || legacySetting.front() != '0') return true;
  return (effectiveCapabilities >> kCapSysAdmin & 1ULL) != 0;
}

bool TypingAllowedHere() {
  return TypingAllowedBy(FileText("/proc/sys/dev/tty/legacy_tiocsti"), EffectiveCapabilities());
}

int TypeWithTiocsti(int fd, char character) {
  return ioctl(fd, TIOCSTI, &character) == 0 ? 0 : errno;
}

int TypeIntoTerminal(int fd, std::string_view characters, TypeOneCharacter typeOne) {
  if (fd < 0) return ENOTTY;
  tcflush(fd, TCIFLUSH);
  const EchoOff quiet(fd);
  for (std::size_t at = 0; at < characters.size(); ++at) {
    if (const int refusal = typeOne(fd, characters[at]); refusal != 0) {
      if (at > 0) tcflush(fd, TCIFLUSH);
      return refusal;
    }
  }
  return 0;
}

ShellRun RunThroughShell(const std::string& command, int terminalFd,
                         const std::function<void()>& beforeStart) {
  // Held from before the handlers that pass them on until the command's
  // group is known, so that one that comes meanwhile reaches it.
  const sigset_t passed = PassedOnSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &passed, &before);
  signalCame = 0;
  SignalsWhileRunning signals;
  const OrphansComeHere orphans;
  if (beforeStart) beforeStart();
  const bool handOver = terminalFd >= 0 && tcgetpgrp(terminalFd) == getpgrp();
  pid_t child = 0;
  ShellRun run;
  run.failure = StartShell(command, handOver ? terminalFd : -1, before, child);
  if (run.failure == 0) runningGroup = child;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (run.failure == 0) {
    AwaitShell(child, handOver ? terminalFd : -1);
    if (signalCame != 0) AwaitGroup(child);
    // Not where the shell above has taken the terminal meanwhile (bg).
    if (handOver && tcgetpgrp(terminalFd) == child) MakeForeground(terminalFd, getpgrp());
  }
  run.signal = signalCame;
  // A command the shell cannot find is the shell's to report, not ours.
  return run;
}

PosixDelivery DeliverToTerminal(DeliveryMode mode, std::span<const KeyCell> cells,
                                bool cellsAreCodePage437, int terminalFd, int errorFd,
                                const std::function<void()>& beforeRunning,
                                const std::function<void()>& beforeDelivering) {
  TerminalWays ways(terminalFd, cellsAreCodePage437, errorFd, beforeRunning, beforeDelivering);
  const Delivery delivery = DeliverKeys(mode, cells, ways);
  return {.typed = delivery.typed, .signal = ways.Signal()};
}

}  // namespace tolvar
