// The signals that reach the program from outside and what they do to the
// terminal. A handler can reach only what is stored here, so this is the
// program's one piece of global state.
//
// - SIGTERM, SIGHUP, SIGINT and SIGQUIT give the terminal back, leave the
//   cursor below the window and end the process with 128 + the signal. An
//   answer to the cursor question still due is awaited a moment first, so
//   that it does not reach the shell as typed text.
// - SIGTSTP, SIGTTIN and SIGTTOU give the terminal back, then stop.
// - SIGCONT and SIGWINCH are noted and wake the waiting program, which takes
//   the terminal again or paints its image again at a safe moment.
//
// A signal the program was started with ignored (nohup's SIGHUP, the SIGINT
// and SIGQUIT of a script's background job) stays ignored.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string_view>

namespace tolvar {

// Bracketed paste marks a paste as one, so a paste while the program waits
// is one key press. A terminal's own setting cannot be known without a
// question many terminals leave unanswered; the shells that use it turn it
// on at their prompt and off before running a command, so off is the setting
// a command finds, and it is what every way out leaves.
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";

// What puts a terminal's screen state back: the scroll region reset without
// moving the cursor, the ASCII character set, colours reset, the cursor
// visible, bracketed paste off (as kBracketedPasteOff).
inline constexpr std::string_view kTerminalResetSequence =
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8"
    "\x1b(B"
    "\x1b[0m"
    "\x1b[?25h"
    "\x1b[?2004l";

// From now on a terminating or stopping signal restores `saved` on `fd` and,
// when `sendsCodes`, writes the reset sequence (and the cursor move, if one
// was set); a terminal that cannot address the cursor is sent nothing.
void ArmTerminalRescue(int fd, const termios& saved, bool sendsCodes);
// The terminal has been given back: signals no longer touch it.
void DisarmTerminalRescue();
// Where a signal leaves the terminal's cursor (1-based terminal row and
// column), so that the shell's prompt lands below the window; a row below
// the terminal's last scrolls it up by one line.
void SetRescueCursor(int row, int column, int terminalRows);
// The bytes of that move as last set; empty when none was.
std::string_view RescueCursorMove();

// How many answers to the cursor question are still due, and when (monotonic
// nanoseconds) the last question was asked.
void SetCursorAnswersDue(int count, std::uint64_t askedAt);

// Installs the handlers of every signal above, and ignores SIGPIPE so that a
// closed output pipe loses the output instead of the run.
void InstallSignalHandlers();

// True when `signalNumber` was ignored as the program started, so that a
// command it runs inherits that too.
bool IgnoredAtStart(int signalNumber);

// Readable whenever a SIGCONT or SIGWINCH has been noted and not yet taken;
// -1 when no such descriptor could be made.
int TerminalEventDescriptor();

struct TerminalEvents {
  bool resized = false;
  bool continued = false;
};
// The events noted since the last call; they are forgotten.
TerminalEvents TakeTerminalEvents();

}  // namespace tolvar
