// What the program was started with, and what memory it has left.
#pragma once

#include "platform/platform.h"
#include "runtime/integers.h"
#include "runtime/text.h"

namespace tolvar {

// The command line up to its first carriage return or zero byte, leading
// blanks removed, case kept.
Text CommandTail(Platform& platform, StringSpace& space);

// The unused part of the string space, a multiple of 16.
Int32 FreeMemory(const StringSpace& space);

}  // namespace tolvar
