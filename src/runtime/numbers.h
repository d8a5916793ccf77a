// Numbers as the program reads and writes them: decimal texts, the numeric
// value at the start of a text, and reals stored into integers.
#pragma once

#include "runtime/error_stop.h"
#include "runtime/integers.h"
#include "runtime/text.h"

namespace tolvar {

// A minus sign or a blank, then the digits: 30 gives " 30", -5 gives "-5".
Text NumberText(StringSpace& space, Int32 value);

// The numeric value at the start of the text; 0 when it holds no number.
// Stops with "Type mismatch" for a type mark it does not accept and with
// "Overflow" beyond the double range.
double ParseNumber(const Text& text);

// A real stored into an integer: nearest, halves to even; "Overflow" outside
// the integer's range (NaN included).
Int16 StoreInt16(double value, ErrorStop& errors, const void* where = nullptr);
Int32 StoreInt32(double value, ErrorStop& errors, const void* where = nullptr);

}  // namespace tolvar
