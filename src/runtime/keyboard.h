// The key check: never waits; a redirected standard input is read a byte at a time.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "runtime/ending.h"
#include "runtime/text.h"

namespace tolvar {

// Told at the end of a redirected input. Under cron and systemd standard
// input is often empty, and a silent 0 there reads as success.
inline constexpr std::string_view kEndOfInputTold =
    "standard input ended the wait (level 0); to wait without keys, give 0>/dev/null";

// The empty text when no key waits; one character for an ordinary key; 0 and
// the scan code for function, cursor, editing and Alt keys. At the end of a
// redirected input the program ends at once through the normal end, and
// tells so.
Text ReadKey(Platform& platform, StringSpace& space, Ending& ending);

}  // namespace tolvar
