#include "platform/posix/host_delivery.h"

#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/posix/host_signals.h"

extern char** environ;

namespace tolvar {
namespace {

char CharacterOf(KeyCell cell) { return static_cast<char>(cell & 0xFF); }

// While the command runs, Ctrl-C and Ctrl-\ belong to it, as with system().
class IgnoredWhileWaiting {
 public:
  IgnoredWhileWaiting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoredWhileWaiting() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

}  // namespace

std::string TypedCharacters(std::span<const KeyCell> cells) {
  std::string characters;
  for (KeyCell cell : cells) {
    if (CharacterOf(cell) != '\0') characters += CharacterOf(cell);
  }
  return characters;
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

int RunThroughShell(const std::string& command) {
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
  IgnoredWhileWaiting ignored;
  pid_t child = 0;
  char shell[] = "/bin/sh";
  char option[] = "-c";
  // The end of the shell's options: a command beginning with "-" or "+" is
  // still the command, as it would be at a prompt.
  char endOfOptions[] = "--";
  std::string text = command;
  char* arguments[] = {shell, option, endOfOptions, text.data(), nullptr};
  const int spawned = posix_spawn(&child, shell, nullptr, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return spawned;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A command the shell cannot find is the shell's to report, not ours.
  return 0;
}

Delivery DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, int terminalFd,
                     bool inputIsThatTerminal, int errorFd,
                     const std::function<void()>& beforeRunning) {
  Delivery delivery;
  if (cells.empty() || mode == DeliveryMode::kNone) return delivery;
  const std::string characters = TypedCharacters(cells);
  if (mode == DeliveryMode::kType || (mode == DeliveryMode::kAuto && inputIsThatTerminal)) {
    if (characters.size() > kTerminalQueueCharacters) {
      delivery.problem = std::to_string(characters.size()) +
                         " characters do not fit the terminal's input queue of " +
                         std::to_string(kTerminalQueueCharacters);
    } else if (const int refusal = TypeIntoTerminal(terminalFd, characters); refusal != 0) {
      delivery.problem =
          terminalFd < 0
              ? std::string("no terminal of its own to type it into (none, or in the background)")
              : "the terminal refused typed input (" + std::string(std::strerror(refusal)) + ")";
    } else {
      delivery.typed = true;
    }
  }
  if (delivery.typed) return delivery;
  if (mode == DeliveryMode::kAuto) delivery.problem.clear();  // running it is delivery too
  if (mode != DeliveryMode::kType) {
    if (auto command = CommandLineOfCells(cells)) {
      if (beforeRunning) beforeRunning();
      const int failure = RunThroughShell(*command);
      delivery.ran = failure == 0;
      if (failure != 0) {
        delivery.problem =
            std::string("/bin/sh could not be started (") + std::strerror(failure) + ")";
      }
    }
  }
  if (!delivery.problem.empty()) {
    const std::string line = "tolvar: command not delivered: " + delivery.problem + "\n";
    const ssize_t ignored = write(errorFd, line.data(), line.size());
    (void)ignored;
  }
  return delivery;
}

}  // namespace tolvar
