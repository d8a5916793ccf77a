// Integers written as decimal texts, and reals stored into integers.
#include "runtime/numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tolvar {
namespace {

// Nearest integer, an exact half going to the even neighbour. Worked out here
// rather than left to the floating-point unit's current rounding mode.
double RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;  // exact: below is within one of value
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// The rounded value when it lies in [low, high]; "Overflow" otherwise. NaN
// fails both comparisons and so stops too, before any cast could misbehave.
long long StoreRounded(double value, double low, double high, ErrorStop& errors,
                       const void* where) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= low && rounded <= high)) errors.Stop(ErrorNumber::kOverflow, where);
  return static_cast<long long>(rounded);
}

}  // namespace

Text NumberText(StringSpace& space, Int32 value) {
  // Widened first: the magnitude of -2147483648 does not fit in an Int32.
  const long long wide = value;
  const long long magnitude = wide < 0 ? -wide : wide;
  char digits[24];
  digits[0] = wide < 0 ? '-' : ' ';
  const auto end = std::to_chars(digits + 1, digits + sizeof digits, magnitude).ptr;
  return Text(space, std::string_view(digits, static_cast<std::size_t>(end - digits)),
              TOLVAR_CALLER());
}

Int16 StoreInt16(double value, ErrorStop& errors, const void* where) {
  if (where == nullptr) where = TOLVAR_CALLER();
  return Wrap16(StoreRounded(value, -32768.0, 32767.0, errors, where));
}

Int32 StoreInt32(double value, ErrorStop& errors, const void* where) {
  if (where == nullptr) where = TOLVAR_CALLER();
  return Wrap32(StoreRounded(value, -2147483648.0, 2147483647.0, errors, where));
}

}  // namespace tolvar
