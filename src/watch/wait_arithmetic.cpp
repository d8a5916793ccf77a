/*
 * Works out the wait's column and time values from the arguments alone, keeping no state between
 * calls.
 */
#include "watch/wait_arithmetic.h"

#include "runtime/numbers.h"
#include "watch/window_layout.h"

namespace tolvar {

Int16 FileNameColumn(Int16 length, ErrorStop& errors) {
  const Int16 spare = Wrap16(kFileNameCentringWidth - length);
  return StoreInt16(static_cast<float>(spare) / 2.0f, errors);
}

Int32 ElapsedSeconds(Int32 waitStart, Int32 now) {
  constexpr long long kSecondsPerDay = 86400;
  // Past midnight, a start of 86390 and a now of 5 give 86400 - 86390 + 5 = 15 seconds.
  if (now < waitStart) return Wrap32(kSecondsPerDay - waitStart + now);
  return Wrap32(static_cast<long long>(now) - waitStart);
}

float ElapsedMinutes(Int32 elapsedSeconds) {
  return static_cast<float>(static_cast<double>(elapsedSeconds) / 60.0);
}

}  // namespace tolvar
