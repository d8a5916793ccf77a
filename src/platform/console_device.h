// Standard output when it is the console: DOS hands such bytes to its
// console device, which writes them the way the BIOS teletype service does.
// Shared by every platform that keeps a screen image.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// Writes `bytes` into the screen at the hardware cursor and leaves the
// hardware cursor after them. Each character replaces only the character
// byte of its cell, so it shows in the colours already there. Carriage
// return goes to column 1, line feed one row down, backspace one column
// left, 7 sounds the bell. A line feed on row 24 or 25, or a character past
// the last column of those rows, scrolls rows 1 to 24 up as the console's
// view does and lands on row 24; the fresh line takes the attribute of the
// cell the cursor was on.
void WriteThroughConsoleDevice(Platform& platform, std::string_view bytes);

}  // namespace tolvar
