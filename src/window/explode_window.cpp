#include "window/toolkit.h"
#include "window/window_growth.h"

namespace tolvar {
namespace {

constexpr std::uint16_t kStagePauseUnits = 25;
constexpr Int16 kLowByteMask = 255;

}  // namespace

void WindowToolkit::ExplodeWindow(Int16& top, Int16& left, Int16& bottom, Int16& right,
                                  Int16& style, Int16& frameAttribute, Int16& shadow,
                                  const Text& title, Int16& titleAttribute) {
  HideMouse();
  const WindowRect window{top, left, bottom, right};
  // A window of fewer than three rows or columns is left undrawn: its
  // half-height would be a divisor of 0, its interior and shadow regions
  // would turn inside out and, read as 8-bit counts, blank up to 256 rows.
  // Leaving the screen as it is is the one picture that is surely not wrong.
  const bool drawable = HasInterior(window);
  if ((shadow & kDrawAtOnce) != 0) {
    shadow = Wrap16(shadow & kLowByteMask);
    if (drawable) DrawStage(window, style, frameAttribute, shadow);
  } else if (drawable) {
    GrowWindow(window, style, frameAttribute, shadow);
  }
  if (drawable) DrawTitle(window, style, frameAttribute, title, titleAttribute);
  ShowMouse();
}

void WindowToolkit::GrowWindow(const WindowRect& window, Int16 style, Int16 frameAttribute,
                               Int16 shadow) {
  WindowGrowth growth(window);
  // A window beyond 256 rows or columns would grow through thousands of
  // pauses, and near the ends of the 16-bit range a stage edge would wrap
  // around and might never settle, so the growth would not end: such a
  // window is drawn at full size at once instead.
  if (!growth.StaysInReach()) {
    DrawStage(window, style, frameAttribute, shadow);
    return;
  }
  const std::uint32_t loopsPerTick = CountLoopsPerTick(platform_);
  do {
    DrawStage(growth.NextStage(), style, frameAttribute, shadow);
    DelayUnits(platform_, kStagePauseUnits, loopsPerTick);
  } while (!growth.Complete());
}

void WindowToolkit::DrawStage(const WindowRect& stage, Int16 style, Int16 frameAttribute,
                              Int16 shadow) {
  const auto [top, left, bottom, right] = stage;
  DrawFrame(top, left, bottom, right, style, frameAttribute);
  FillRegion(Wrap16(top + 1), Wrap16(left + 1), Wrap16(bottom - 1), Wrap16(right - 1),
             frameAttribute);
  if (shadow == 0) return;
  // Cast down and to the left: two columns beside the box from the row
  // below its top, and the row below it, ending at column right - 3.
  ShadeRegion(Wrap16(top + 1), Wrap16(left - 2), Wrap16(bottom + 1), Wrap16(left - 1), shadow);
  ShadeRegion(Wrap16(bottom + 1), Wrap16(left - 2), Wrap16(bottom + 1), Wrap16(right - 3), shadow);
}

}  // namespace tolvar
