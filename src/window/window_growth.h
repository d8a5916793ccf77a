// The stages of a growing window: a 3 x 3 box near the centre whose edges
// move outward by fixed steps until they lie on the window's edges.
#pragma once

#include "runtime/integers.h"
#include "window/toolkit.h"

namespace tolvar {

// (right - left) / 2 and (bottom - top) / 2, truncated toward zero.
Int16 HalfWidth(const WindowRect& window);
Int16 HalfHeight(const WindowRect& window);

// At least three rows and three columns: a frame with cells between its
// corners and an interior, the smallest box the growth starts from.
bool HasInterior(const WindowRect& window);

class WindowGrowth {
 public:
  // The window must have an interior.
  explicit WindowGrowth(const WindowRect& window);

  // Whether the growth stays where its arithmetic is sound: at most 256 rows
  // and columns, the reach of the 8-bit counts and row addressing, which
  // keeps the stages to about 128 at most; and every edge one step beyond the
  // window, one cell more where a stage is held at three cells, within 16
  // bits, so that no edge wraps around and fails to settle.
  bool StaysInReach() const;

  // Moves every edge that has not reached the window's edge one step out;
  // an edge that would pass it stops on it, and no stage is narrower or
  // lower than three cells.
  WindowRect NextStage();
  // The last stage given covers the window.
  bool Complete() const;

 private:
  WindowRect window_;
  Int16 halfWidth_;
  Int16 halfHeight_;
  Int16 stepAcross_;
  Int16 stepDown_;
  WindowRect stage_;
};

}  // namespace tolvar
