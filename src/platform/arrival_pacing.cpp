#include "platform/arrival_pacing.h"

#include "platform/tick_arithmetic.h"

namespace tolvar {

ArrivalPacing::Step ArrivalPacing::Next(std::uint64_t now) {
  const std::uint64_t tick = TickAtNanoseconds(now);
  if (arrived_) {
    if (!lastEndTick_ || tick > *lastEndTick_) {
      arrived_ = false;
      lastEndTick_ = tick;
      return Step{.endPause = true, .watch = false, .lookAgainAt = std::nullopt};
    }
    // Already ended a pause in this tick: the next one ends at its start,
    // and the watch, which has told what it needs to, is not read meanwhile.
    return Step{
        .endPause = false, .watch = false, .lookAgainAt = NanosecondsAtTick(*lastEndTick_ + 1)};
  }
  if (now < restUntil_) return Step{.endPause = false, .watch = false, .lookAgainAt = restUntil_};
  return Step{.endPause = false, .watch = true, .lookAgainAt = std::nullopt};
}

}  // namespace tolvar
