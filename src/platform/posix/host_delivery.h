// Hands the keys the program stored for the next reader of the console to
// that reader once the program has ended: typed into the controlling
// terminal (TIOCSTI), or, where that is not possible, the command line they
// spell run once through /bin/sh. The environment variable TOLVAR_DELIVERY
// chooses: auto (the default), type, run or none. A command that cannot be
// delivered is told in one line on standard error.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_delivery.h"
#include "platform/platform.h"

namespace tolvar {

// The characters of the cells, in order; keys without a character have
// nothing to type and are left out.
std::string TypedCharacters(std::span<const KeyCell> cells);

// The most characters typing may put into a terminal's input queue: Linux
// keeps 4095 and a line end; more would be dropped and a cut command run.
inline constexpr std::size_t kTerminalQueueCharacters = 4095;

// Typed into the terminal `fd` after discarding what waits there; 0, or the
// error number when the system refuses. A refusal after the first key
// discards what was typed, so a command is never left cut.
int TypeIntoTerminal(int fd, std::string_view characters);

// Runs `command` through /bin/sh -c and waits for it; 0, or the error number
// when the shell cannot be started.
int RunThroughShell(const std::string& command);

struct Delivery {
  bool typed = false;  // the keys went into the terminal's queue
  bool ran = false;    // the command ran through the shell
  std::string problem;  // why nothing was delivered; empty when nothing went wrong
};

// Delivers the cells as `mode` says and writes a problem, as one line, to
// `errorFd`. `terminalFd` is the controlling terminal (-1 when none or not
// this program's to use); `inputIsThatTerminal` tells whether standard input
// reads it. In auto mode a command that cannot be typed (no terminal, a
// refusal, too long) runs through the shell instead. `beforeRunning` is
// called just before a command is run through the shell.
Delivery DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, int terminalFd,
                     bool inputIsThatTerminal, int errorFd,
                     const std::function<void()>& beforeRunning = {});

}  // namespace tolvar
