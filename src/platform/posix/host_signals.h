// Gives the terminal back when SIGTERM, SIGHUP or SIGINT ends the process
// from outside. The handler can reach only what is stored here, so this is
// the program's one piece of global state.
#pragma once

#include <termios.h>

#include <string_view>

namespace tolvar {

// What puts a terminal's screen state back: the scroll region reset without
// moving the cursor, colours reset, the cursor visible.
inline constexpr std::string_view kTerminalResetSequence =
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8"
    "\x1b[0m"
    "\x1b[?25h";

// From now on a terminating signal restores `saved` on `fd` and writes the
// reset sequence before the process ends with 128 + the signal number.
void ArmTerminalRescue(int fd, const termios& saved);
// The terminal has been given back: signals no longer touch it.
void DisarmTerminalRescue();

// Installs the handlers of SIGTERM, SIGHUP and SIGINT, and ignores SIGPIPE
// so that a closed output pipe loses the output instead of the run.
void InstallTerminationHandlers();

}  // namespace tolvar
