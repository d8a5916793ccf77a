// What a test waits for of the program on a pseudo-terminal of its own:
// its pause begun, its window whole, what was typed taken.
#pragma once

#include <cstddef>

#include "pty_session.h"

namespace tolvar::testing {

// Whether the program sleeps in its pause or its prompt, waiting for a key:
// the session's own process (`exec "$t"`) or the child of its shell.
bool Paused(const PtySession& pty);

// Whether the program waits for a key and for nothing else, as at the error
// stop's prompt once its delay is over.
bool AwaitsAKey(const PtySession& pty);

// Reads until the window painted since `from` is whole (its last line, the
// team's, is there) and the program sleeps in its pause, where a key or a
// signal meets it waiting rather than still starting.
bool ReadUntilPaused(PtySession& pty, std::size_t from = 0);

// Reads until the program has read all that was sent and sleeps again.
bool ReadUntilTaken(PtySession& pty);

}  // namespace tolvar::testing
