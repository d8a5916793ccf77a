// The small sums of the wait: where the file name goes, how long the wait has lasted.
#pragma once

#include "runtime/error_stop.h"
#include "runtime/integers.h"

namespace tolvar {

// The column that centres a name of this length on its row:
// (kFileNameCentringWidth - length) / 2, halves to the even neighbour. 77
// characters or more give a column below 1.
Int16 FileNameColumn(Int16 length, ErrorStop& errors);

// Whole seconds from waitStart to now, both seconds since midnight; a now
// before the start means the clock passed midnight in between.
Int32 ElapsedSeconds(Int32 waitStart, Int32 now);

// Elapsed seconds as minutes, in single precision.
float ElapsedMinutes(Int32 elapsedSeconds);

}  // namespace tolvar
