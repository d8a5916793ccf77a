#include <algorithm>
#include <limits>

#include "window/toolkit.h"

namespace tolvar {
namespace {

constexpr std::uint32_t kUnitsPerTick = 44;
constexpr std::uint32_t kLargestUnit = std::numeric_limits<std::uint16_t>::max();

}  // namespace

// A turn is a microsecond: the count is the length of one whole tick, from
// the boundary that ends the current tick to the next one.
std::uint32_t CountLoopsPerTick(Platform& platform) {
  const std::uint8_t changed = platform.WaitTickChange(platform.TickByte(), 1);
  const std::uint64_t start = platform.Microseconds();
  platform.WaitTickChange(changed, 1);
  return static_cast<std::uint32_t>(
      Wrap32(static_cast<long long>(platform.Microseconds() - start)));
}

void DelayUnits(Platform& platform, std::uint16_t count, std::uint32_t loopsPerTick) {
  if (count == 0) return;
  // The per-unit count is a 16-bit quotient. A calibration of 44 * 65536
  // turns or more (a tick stretched by the process being stopped while it
  // counted) would not fit; the count then holds at its largest, so a unit
  // never lasts longer than about 65.5 ms and the window still paints,
  // rather than a unit of a few turns from the low bits or a divide fault.
  const std::uint32_t perUnit = std::min(loopsPerTick / kUnitsPerTick, kLargestUnit);
  platform.SleepMicroseconds(static_cast<std::uint64_t>(count) * (perUnit + 1));
}

}  // namespace tolvar
