// When a watch's news of an arrival may end a pause, the same on every
// host: at once, but at most once a tick, so a directory that keeps
// bringing awaited names costs a test a tick at most. Between two readings
// of the watch that brought nothing awaited the watch rests a moment, so
// thousands of unrelated changes a second are read in a few batches, not
// one wake each; an awaited arrival is still seen within that moment.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvar {

class ArrivalPacing {
 public:
  // How long the watch rests after a reading that brought nothing awaited.
  static constexpr std::uint64_t kRestNanoseconds = 10'000'000;

  // What a pause does next, at a moment of the monotonic clock.
  struct Step {
    bool endPause = false;  // an arrival ends the pause now
    bool watch = false;     // the watch is waited on
    // The wait looks again by then (a rest's end, the next tick), when it
    // comes before the pause's own end.
    std::optional<std::uint64_t> lookAgainAt;
  };

  // Something awaited may have arrived.
  void Arrived() { arrived_ = true; }
  // A reading at `now` brought nothing awaited.
  void ReadNothing(std::uint64_t now) { restUntil_ = now + kRestNanoseconds; }
  Step Next(std::uint64_t now);

 private:
  bool arrived_ = false;
  std::optional<std::uint64_t> lastEndTick_;  // the tick of the last pause an arrival ended
  std::uint64_t restUntil_ = 0;
};

}  // namespace tolvar
