/*
 * Judges the program from outside by pairing how its process sleeps with what its pseudo-terminal
 * has shown or still holds unread.
 */
#include "pty_program.h"

#include <string>

#include "process_probe.h"

namespace tolvar::testing {

bool Paused(const PtySession& pty) {
  // Looked up afresh on each call: until the shell has a child, the shell itself is probed.
  const pid_t program = FirstChild(pty.Pid());
  return SleepsInPoll(program > 0 ? program : pty.Pid());
}

bool AwaitsAKey(const PtySession& pty) {
  const pid_t program = FirstChild(pty.Pid());
  return AwaitsInputWithoutLimit(program > 0 ? program : pty.Pid());
}

bool ReadUntilPaused(PtySession& pty, std::size_t from) {
  return pty.WaitUntil([&] {
    const std::size_t title = pty.Output().find("Tolvar 1.0", from);
    // Searched from the title on, so an earlier "team" cannot pass for the window's last line.
    return title != std::string::npos && pty.Output().find("team", title) != std::string::npos &&
           Paused(pty);
  });
}

bool ReadUntilTaken(PtySession& pty) {
  // Sleep alone proves nothing, as the program may not yet have woken for the bytes just sent.
  return pty.WaitUntil([&] { return pty.Unread() == 0 && Paused(pty); });
}

}  // namespace tolvar::testing
