/*
 * Works out the successive boxes of a growing window without drawing them. The constructor sets
 * the steps and a starting state; each NextStage then moves the stored edges and returns the box,
 * until Complete finds it equal to the window.
 */
#include "window/window_growth.h"

#include <limits>

namespace tolvar {
namespace {

constexpr Int16 kRowStep = 2;
constexpr Int16 kLargestSpan = 255;

bool Fits16(long long value) {
  return value >= std::numeric_limits<Int16>::min() && value <= std::numeric_limits<Int16>::max();
}

}  // namespace

Int16 HalfWidth(const WindowRect& window) { return Wrap16(Wrap16(window.right - window.left) / 2); }

Int16 HalfHeight(const WindowRect& window) {
  return Wrap16(Wrap16(window.bottom - window.top) / 2);
}

bool HasInterior(const WindowRect& window) {
  return Wrap16(window.bottom - window.top) >= 2 && Wrap16(window.right - window.left) >= 2;
}

// A half-height of 0 would divide by zero, hence the need for an interior. Rows 7 to 17 and
// columns 8 to 72 give halves of 5 and 32, so the step across is 32 / 5 + 1 = 7.
WindowGrowth::WindowGrowth(const WindowRect& window)
    : window_(window),
      halfWidth_(HalfWidth(window)),
      halfHeight_(HalfHeight(window)),
      stepAcross_(Wrap16(halfWidth_ / halfHeight_ + 1)),
      stepDown_(kRowStep) {
  // Turned inside out one step beyond the centre, so the first stage is the
  // 3 x 3 box at the centre cell.
  stage_.left = Wrap16(window.left + halfWidth_ + stepAcross_);
  stage_.top = Wrap16(window.top + halfHeight_ + stepDown_);
  stage_.right = Wrap16(window.right - halfWidth_ - stepAcross_);
  stage_.bottom = Wrap16(window.bottom - halfHeight_ - stepDown_);
}

bool WindowGrowth::StaysInReach() const {
  const bool withinCounts = Wrap16(window_.bottom - window_.top) <= kLargestSpan &&
                            Wrap16(window_.right - window_.left) <= kLargestSpan;
  // These sums are left unwrapped, so an edge beyond 32767 is seen as out of range.
  return withinCounts && Fits16(window_.left - stepAcross_) &&
         Fits16(window_.right + stepAcross_ + 1) && Fits16(window_.top - stepDown_) &&
         Fits16(window_.bottom + stepDown_ + 1);
}

WindowRect WindowGrowth::NextStage() {
  stage_.left =
      Clamp(Wrap16(stage_.left - stepAcross_), window_.left, Wrap16(window_.right - halfWidth_));
  // Needs the left edge already moved: in the example left goes from 47 to 40, and right, from 33
  // to 40, is held at 42.
  stage_.right = Clamp(Wrap16(stage_.right + stepAcross_), Wrap16(stage_.left + 2), window_.right);
  stage_.top =
      Clamp(Wrap16(stage_.top - stepDown_), window_.top, Wrap16(window_.bottom - halfHeight_));
  stage_.bottom = Clamp(Wrap16(stage_.bottom + stepDown_), Wrap16(stage_.top + 2), window_.bottom);
  return stage_;
}

bool WindowGrowth::Complete() const { return stage_ == window_; }

}  // namespace tolvar
