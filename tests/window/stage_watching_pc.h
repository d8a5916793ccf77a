// A machine that notes, at every pause, which box the double-line frame on
// the screen has: the one just drawn, as its top-left and bottom-right
// corners show it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "window/toolkit.h"

namespace tolvar {

struct StagePause {
  WindowRect stage;
  std::uint64_t duration;
  bool operator==(const StagePause&) const = default;
};

class StageWatchingPc : public SimulatedPc {
 public:
  std::vector<StagePause> pauses;

  void SleepMicroseconds(std::uint64_t duration) override {
    pauses.push_back({FrameOnScreen(), duration});
    SimulatedPc::SleepMicroseconds(duration);
  }

 private:
  static constexpr std::uint8_t kTopLeft = 201;
  static constexpr std::uint8_t kBottomRight = 188;

  // The one cell of each corner character; all zero when there is not exactly one.
  WindowRect FrameOnScreen() const {
    WindowRect found;
    int topLefts = 0;
    int bottomRights = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (CharAt(row, column) == kTopLeft) {
          ++topLefts;
          found.top = static_cast<Int16>(row);
          found.left = static_cast<Int16>(column);
        } else if (CharAt(row, column) == kBottomRight) {
          ++bottomRights;
          found.bottom = static_cast<Int16>(row);
          found.right = static_cast<Int16>(column);
        }
      }
    }
    return topLefts == 1 && bottomRights == 1 ? found : WindowRect{};
  }
};

}  // namespace tolvar
