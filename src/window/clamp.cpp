#include "window/toolkit.h"

namespace tolvar {

// With low above high, a value below low gives low and every other value
// high: the order of the two tests decides it.
Int16 Clamp(Int16 value, Int16 low, Int16 high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace tolvar
