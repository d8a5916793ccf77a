// The text window toolkit: writers that put characters and attributes
// straight into the screen segment, and the exploding window built on them.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/integers.h"
#include "runtime/text.h"
#include "system/display.h"

namespace tolvar {

// An attribute argument of 255: write characters only, keep each cell's attribute.
inline constexpr Int16 kKeepAttribute = 255;

class WindowToolkit {
 public:
  WindowToolkit(Platform& platform, Display& display);

  void DrawFrame(Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 style, Int16 attribute);
  void FillRegion(Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 attribute);
  void ShadeRegion(Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 attribute);
  void PrintAt(const Text& text, Int16 row, Int16 column, Int16 attribute);

  // Arguments by reference as the caller passes them: with the draw-at-once
  // bit (0x100) in `shadow`, the caller's variable keeps only its low 8 bits.
  void ExplodeWindow(Int16& top, Int16& left, Int16& bottom, Int16& right, Int16& style,
                     Int16& frameAttribute, Int16& shadow, const Text& title,
                     Int16& titleAttribute);

  void HideMouse();
  void ShowMouse();
  void ResetMouse(Int16& status);
  std::uint8_t MousePresent() const { return mousePresent_; }

 private:
  Platform& platform_;
  Display& display_;
  std::uint8_t mousePresent_ = 0;
  // Further members may be added by the implementation.
};

// The bounded value: low tested first.
Int16 Clamp(Int16 value, Int16 low, Int16 high);

// Turns of the pacing loop in one clock tick (a turn is a microsecond of sleep).
std::uint32_t CountLoopsPerTick(Platform& platform);
// Waits count units of LoopsPerTick / 44 + 1 turns each.
void DelayUnits(Platform& platform, std::uint16_t count, std::uint32_t loopsPerTick);

}  // namespace tolvar
