#include "platform/posix/host_delivery.h"

#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <cerrno>
#include <csignal>
#include <cstring>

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

bool TypeIntoTerminal(int fd, std::string_view characters) {
  if (fd < 0) return false;
  tcflush(fd, TCIFLUSH);
  for (std::size_t at = 0; at < characters.size(); ++at) {
    if (ioctl(fd, TIOCSTI, &characters[at]) != 0) {
      if (at > 0) tcflush(fd, TCIFLUSH);
      return false;
    }
  }
  return true;
}

void RunThroughShell(const std::string& command) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command starts with the signal dispositions a shell would give it,
  // not with the ones this program chose for itself.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signalNumber : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP}) {
    sigaddset(&defaults, signalNumber);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  IgnoredWhileWaiting ignored;
  pid_t child = 0;
  char shell[] = "/bin/sh";
  char option[] = "-c";
  std::string text = command;
  char* arguments[] = {shell, option, text.data(), nullptr};
  const int spawned = posix_spawn(&child, shell, nullptr, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, int terminalFd,
                 bool inputIsThatTerminal) {
  if (cells.empty() || mode == DeliveryMode::kNone) return;
  const bool mayType =
      mode == DeliveryMode::kType || (mode == DeliveryMode::kAuto && inputIsThatTerminal);
  if (mayType && TypeIntoTerminal(terminalFd, TypedCharacters(cells))) return;
  if (mode == DeliveryMode::kType) return;
  if (auto command = CommandLineOfCells(cells)) RunThroughShell(*command);
}

}  // namespace tolvar
