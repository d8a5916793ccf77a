#include "system/tick_pause.h"

#include <cstdint>

namespace tolvar {

void PauseTicks(Platform& platform, Int32 count) {
  if (count <= 0) return;
  // Every change ends at a tick boundary, so the first one may be short. The
  // platform sleeps through all of them at once.
  const std::uint8_t seen = platform.TickByte();
  platform.WaitTickChange(seen, static_cast<std::uint32_t>(count));
}

void PauseTicksUntilInput(Platform& platform, Int32 count) {
  if (count <= 0) return;
  const std::uint8_t seen = platform.TickByte();
  platform.WaitTickChangeOrInput(seen, static_cast<std::uint32_t>(count));
}

}  // namespace tolvar
