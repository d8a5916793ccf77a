// The POSIX host's part in handing the program's keys to the next reader of
// the terminal: the facts (whether a shell will read the controlling
// terminal after the program, whether the system allows typing, how much
// the terminal's queue holds) and the two ways, typing with TIOCSTI and
// running through /bin/sh -c. The choice between them is the common policy's.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/delivery_policy.h"
#include "platform/platform.h"
#include "platform/posix/parent_process.h"

namespace tolvar {

// The most characters typing may put into a terminal's input queue: Linux
// keeps 4095 and a line end; more would be dropped and a cut command run.
inline constexpr std::size_t kTerminalQueueCharacters = 4096;

// Who this process is in its session, as the facts need it.
struct JobStanding {
  bool inputIsControllingTerminal = false;  // standard input is the session's terminal
  bool foreground = false;                  // its group is that terminal's foreground
  pid_t process = 0;
  pid_t parent = 0;
  pid_t processGroup = 0;
  pid_t session = 0;
};
// `terminalFd`: the controlling terminal, -1 when none.
JobStanding ThisJobStanding(int terminalFd);

// Whether a shell is proven to read the terminal after this process: the
// process was started at the prompt of an interactive shell, as a job of its
// own. Its input is the controlling terminal and its group the terminal's
// foreground; its parent is a known shell on the same terminal, in a group
// of its own that this process is not in (a job-control shell: a script's
// shell has no jobs, its commands share its group), reading its commands
// from its input (not a script, not -c). A parent that cannot be read
// proves nothing.
bool ShellReadsTerminalAfter(const JobStanding& standing,
                             const std::optional<ParentProcess>& parent,
                             std::span<const std::string> parentArguments);

// Whether the system lets this process type into its terminal: Linux 6.2
// and later may allow it only with CAP_SYS_ADMIN (dev.tty.legacy_tiocsti).
// `legacySetting` is that setting's text (empty when there is none),
// `effectiveCapabilities` the CapEff mask.
bool TypingAllowedBy(std::string_view legacySetting, unsigned long long effectiveCapabilities);
bool TypingAllowedHere();

// Puts one character into the terminal `fd`'s input queue; 0, or the error
// number when the system refuses.
using TypeOneCharacter = int (*)(int fd, char character);
int TypeWithTiocsti(int fd, char character);

// Typed into the terminal `fd` after discarding what waits there; 0, or the
// error number when the system refuses. A refusal after the first key
// discards what was typed, so a command is never left cut. The terminal
// does not echo the keys: the shell that reads them shows them on its
// prompt line (Linux puts a typed key through the line discipline at once,
// so the echo setting of that moment is the one that counts); its modes
// are then as they were.
int TypeIntoTerminal(int fd, std::string_view characters,
                     TypeOneCharacter typeOne = TypeWithTiocsti);

struct ShellRun {
  int failure = 0;  // the error number when /bin/sh could not be started
  int signal = 0;   // a SIGTERM or SIGHUP that came meanwhile and was passed on
};
// Runs `command` through /bin/sh -c in a process group of its own and waits
// for it. Where this process's group is the foreground of `terminalFd` (-1:
// none), the command's group is the foreground while it runs, so that it
// reads the terminal and Ctrl-C and Ctrl-\ reach it; the terminal is taken
// back after. A SIGTERM or SIGHUP sent to the program, also while the
// command is being started, is passed on to the command's whole group, and
// the wait then goes on until nothing of that group is left. `beforeStart`
// is called just before the command starts, those signals held.
ShellRun RunThroughShell(const std::string& command, int terminalFd = -1,
                         const std::function<void()>& beforeStart = {});

struct PosixDelivery {
  bool typed = false;
  int signal = 0;  // the signal that came while the command ran; 0: none
};

// Delivers the cells as `mode` says. `terminalFd` is the controlling
// terminal (-1 when none or not this program's to use); `cellsAreCodePage437`
// says the cells hold code page 437 characters, typed or run as UTF-8.
// Whether a shell reads that terminal next is asked of this process's
// standing and its parent, and only when there is something to deliver.
// What cannot be delivered is told on `errorFd`; `beforeRunning` is called
// just before a command runs, and `beforeDelivering` before that and before
// the queue is discarded for typing.
PosixDelivery DeliverToTerminal(DeliveryMode mode, std::span<const KeyCell> cells,
                                bool cellsAreCodePage437, int terminalFd, int errorFd,
                                const std::function<void()>& beforeRunning = {},
                                const std::function<void()>& beforeDelivering = {});

}  // namespace tolvar
