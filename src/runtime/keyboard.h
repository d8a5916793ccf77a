// The key check: never waits; a redirected standard input is read a byte at a time.
#pragma once

#include "platform/platform.h"
#include "runtime/ending.h"
#include "runtime/text.h"

namespace tolvar {

// The empty text when no key waits; one character for an ordinary key; 0 and
// the scan code for function, cursor, editing and Alt keys. At the end of a
// redirected input the program ends at once through the normal end.
Text ReadKey(Platform& platform, StringSpace& space, Ending& ending);

}  // namespace tolvar
