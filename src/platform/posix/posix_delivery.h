// The POSIX host's part in handing the program's keys to the next reader of
// the terminal: the facts (whether a shell will read the controlling
// terminal after the program, whether the system allows typing, how much
// the terminal's queue holds) and the two ways, typing with TIOCSTI and
// running through /bin/sh -c. The choice between them is the common policy's.
#pragma once

#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/delivery_policy.h"
#include "platform/platform.h"

namespace tolvar {

// The most characters typing may put into a terminal's input queue: Linux
// keeps 4095 and a line end; more would be dropped and a cut command run.
inline constexpr std::size_t kTerminalQueueCharacters = 4095;

// Who this process is in its session, as the facts need it.
struct JobStanding {
  bool inputIsControllingTerminal = false;  // standard input is the session's terminal
  pid_t process = 0;
  pid_t processGroup = 0;
  pid_t session = 0;
};
JobStanding ThisJobStanding();

// Whether a shell reads the terminal after this process: its input is the
// controlling terminal and it runs as a job of a job-control shell, neither
// in the session leader's group nor leading the session itself.
bool ShellReadsTerminalAfter(const JobStanding& standing);

// Whether the system lets this process type into its terminal: Linux 6.2
// and later may allow it only with CAP_SYS_ADMIN (dev.tty.legacy_tiocsti).
// `legacySetting` is that setting's text (empty when there is none),
// `effectiveCapabilities` the CapEff mask.
bool TypingAllowedBy(std::string_view legacySetting, unsigned long long effectiveCapabilities);
bool TypingAllowedHere();

// Typed into the terminal `fd` after discarding what waits there; 0, or the
// error number when the system refuses. A refusal after the first key
// discards what was typed, so a command is never left cut.
int TypeIntoTerminal(int fd, std::string_view characters);

struct ShellRun {
  int failure = 0;  // the error number when /bin/sh could not be started
  int signal = 0;   // a SIGTERM or SIGHUP that came meanwhile and was passed on
};
// Runs `command` through /bin/sh -c and waits for it. Ctrl-C and Ctrl-\ (quit)
// belong to the command meanwhile; a SIGTERM or SIGHUP sent to the program
// is passed on to it, and the wait goes on until it ends.
ShellRun RunThroughShell(const std::string& command);

struct PosixDelivery {
  bool typed = false;
  int signal = 0;  // the signal that came while the command ran; 0: none
};

// Delivers the cells as `mode` says. `terminalFd` is the controlling
// terminal (-1 when none or not this program's to use); `cellsAreCodePage437`
// says the cells hold code page 437 characters, typed or run as UTF-8; `inputIsThatTerminal`
// tells whether standard input reads it. What cannot be delivered is told on
// `errorFd`; `beforeRunning` is called just before a command runs, and
// `beforeDelivering` before that and before the queue is discarded for typing.
PosixDelivery DeliverToTerminal(DeliveryMode mode, std::span<const KeyCell> cells,
                                bool cellsAreCodePage437, int terminalFd, bool inputIsThatTerminal,
                                int errorFd, const std::function<void()>& beforeRunning = {},
                                const std::function<void()>& beforeDelivering = {});

}  // namespace tolvar
