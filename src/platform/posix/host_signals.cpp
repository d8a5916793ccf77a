#include "platform/posix/host_signals.h"

#include <unistd.h>

#include <csignal>

namespace tolvar {
namespace {

// Read by the signal handler, so it may hold only what is safe to reach from
// there: a descriptor, a copy of the settings and a flag.
struct TerminalRescue {
  int fd = -1;
  termios saved{};
  volatile std::sig_atomic_t armed = 0;
};

TerminalRescue rescue;

extern "C" void GiveTerminalBackAndExit(int signalNumber) {
  if (rescue.armed != 0) {
    // The interrupted paint may have stopped inside a sequence; the Escape
    // that opens the reset sequence ends it.
    const ssize_t ignored =
        write(rescue.fd, kTerminalResetSequence.data(), kTerminalResetSequence.size());
    (void)ignored;
    tcsetattr(rescue.fd, TCSANOW, &rescue.saved);
  }
  _exit(128 + signalNumber);
}

}  // namespace

void ArmTerminalRescue(int fd, const termios& saved) {
  rescue.armed = 0;
  rescue.fd = fd;
  rescue.saved = saved;
  rescue.armed = 1;
}

void DisarmTerminalRescue() { rescue.armed = 0; }

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = GiveTerminalBackAndExit;
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits until the first one exits.
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  sigaddset(&action.sa_mask, SIGINT);
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) sigaction(signalNumber, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tolvar
