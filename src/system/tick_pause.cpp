#include "system/tick_pause.h"

#include <cstdint>

namespace tolvar {

void PauseTicks(Platform& platform, Int32 count) {
  for (Int32 turn = 0; turn < count; ++turn) {
    // Each turn ends at a tick boundary, so the first one may be short.
    const std::uint8_t seen = platform.TickByte();
    platform.WaitTickChange(seen);
  }
}

}  // namespace tolvar
