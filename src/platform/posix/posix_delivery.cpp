#include "platform/posix/posix_delivery.h"

#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/posix/file_text.h"
#include "platform/posix/posix_signals.h"

extern char** environ;

namespace tolvar {
namespace {

constexpr int kCapSysAdmin = 21;
constexpr int kPassedOn[] = {SIGTERM, SIGHUP};

// What the handler that passes signals on reaches: the command's process
// (0 until it has started) and the signal that came.
volatile sig_atomic_t runningCommand = 0;
volatile sig_atomic_t signalCame = 0;

void PassOn(int signalNumber) {
  signalCame = signalNumber;
  if (runningCommand > 0) kill(static_cast<pid_t>(runningCommand), signalNumber);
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
    runningCommand = 0;
  }
  SignalsWhileRunning(const SignalsWhileRunning&) = delete;
  SignalsWhileRunning& operator=(const SignalsWhileRunning&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
  struct sigaction passed_[std::size(kPassedOn)]{};
};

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

class TerminalWays : public DeliveryWays {
 public:
  TerminalWays(int terminalFd, int errorFd, const std::function<void()>& beforeRunning,
               const std::function<void()>& beforeDelivering)
      : terminalFd_(terminalFd),
        errorFd_(errorFd),
        beforeRunning_(beforeRunning),
        beforeDelivering_(beforeDelivering) {}

  std::string Type(std::string_view text) override {
    if (beforeDelivering_) beforeDelivering_();
    const int refusal = TypeIntoTerminal(terminalFd_, text);
    if (refusal == 0) return {};
    return "the terminal refused typed input (" + std::string(std::strerror(refusal)) + ")";
  }
  std::string Run(const std::string& command) override {
    if (beforeDelivering_) beforeDelivering_();
    if (beforeRunning_) beforeRunning_();
    const ShellRun run = RunThroughShell(command);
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
  int errorFd_;
  const std::function<void()>& beforeRunning_;
  const std::function<void()>& beforeDelivering_;
  int signal_ = 0;
};

}  // namespace

JobStanding ThisJobStanding() {
  JobStanding standing;
  standing.process = getpid();
  standing.processGroup = getpgrp();
  standing.session = getsid(0);
  const pid_t terminalSession = tcgetsid(STDIN_FILENO);
  standing.inputIsControllingTerminal =
      terminalSession != -1 && terminalSession == standing.session;
  return standing;
}

bool ShellReadsTerminalAfter(const JobStanding& standing) {
  return standing.inputIsControllingTerminal && standing.processGroup != standing.session &&
         standing.process != standing.session;
}

bool TypingAllowedBy(std::string_view legacySetting, unsigned long long effectiveCapabilities) {
  if (legacySetting.empty() || legacySetting.front() != '0') return true;
  return (effectiveCapabilities >> kCapSysAdmin & 1ULL) != 0;
}

bool TypingAllowedHere() {
  return TypingAllowedBy(FileText("/proc/sys/dev/tty/legacy_tiocsti"), EffectiveCapabilities());
}

int TypeIntoTerminal(int fd, std::string_view characters) {
  if (fd < 0) return ENOTTY;
  tcflush(fd, TCIFLUSH);
  for (std::size_t at = 0; at < characters.size(); ++at) {
    if (ioctl(fd, TIOCSTI, &characters[at]) != 0) {
      const int refusal = errno;
      if (at > 0) tcflush(fd, TCIFLUSH);
      return refusal;
    }
  }
  return 0;
}

ShellRun RunThroughShell(const std::string& command) {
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  signalCame = 0;
  SignalsWhileRunning signals;
  pid_t child = 0;
  char shell[] = "/bin/sh";
  char option[] = "-c";
  // The end of the shell's options: a command beginning with "-" or "+" is
  // still the command, as it would be at a prompt.
  char endOfOptions[] = "--";
  std::string text = command;
  char* arguments[] = {shell, option, endOfOptions, text.data(), nullptr};
  ShellRun run;
  run.failure = posix_spawn(&child, shell, nullptr, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  if (run.failure != 0) {
    run.signal = signalCame;
    return run;
  }
  runningCommand = child;
  // A signal that came before the command's process was known is passed on now.
  if (signalCame != 0) kill(child, signalCame);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.signal = signalCame;
  // A command the shell cannot find is the shell's to report, not ours.
  return run;
}

PosixDelivery DeliverToTerminal(DeliveryMode mode, std::span<const KeyCell> cells,
                                bool cellsAreCodePage437, int terminalFd, bool inputIsThatTerminal,
                                int errorFd, const std::function<void()>& beforeRunning,
                                const std::function<void()>& beforeDelivering) {
  if (!AnythingToDeliver(mode, cells)) return {};
  DeliveryFacts facts;
  facts.terminalOwned = terminalFd >= 0;
  facts.shellReadsAfter =
      facts.terminalOwned && inputIsThatTerminal && ShellReadsTerminalAfter(ThisJobStanding());
  facts.typingAllowed = TypingAllowedHere();
  facts.queueSize = kTerminalQueueCharacters;
  facts.unit = TextUnit::kBytes;
  facts.cellsAreCodePage437 = cellsAreCodePage437;
  TerminalWays ways(terminalFd, errorFd, beforeRunning, beforeDelivering);
  const Delivery delivery = DeliverKeys(mode, cells, facts, ways);
  return {.typed = delivery.typed, .signal = ways.Signal()};
}

}  // namespace tolvar
