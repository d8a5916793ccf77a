// What /proc tells of a process the tests started: whether it sleeps in
// poll or select (a waiting program between its tests), whether it is
// stopped, its child and its name, and which process group holds a
// terminal's foreground.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace tolvar::testing {

using namespace std::chrono_literals;

// True when `pid` sleeps in poll or select. Where the kernel hides the wait
// channel and the system call, true when it sleeps at all.
bool SleepsInPoll(pid_t pid);

// Whether the process sleeps in a poll without a time limit: it waits for
// input and nothing else (a key at a prompt), not in a pause or a delay
// that ends by itself.
bool AwaitsInputWithoutLimit(pid_t pid);

// Polls until `pid` sleeps in poll or select; false when it does not within `limit`.
bool WaitUntilSleepsInPoll(pid_t pid, std::chrono::milliseconds limit = 10s);

// True when `pid` is stopped by a signal.
bool IsStopped(pid_t pid);

// The first child of `parent` (the program a shell runs); 0 while there is none.
pid_t FirstChild(pid_t parent);

// The name a process runs under ("sleep"); empty when there is none.
std::string CommandName(pid_t pid);

// The foreground process group of the terminal that `sessionMember`
// belongs to; 0 when /proc cannot tell.
pid_t ForegroundGroup(pid_t sessionMember);

}  // namespace tolvar::testing
