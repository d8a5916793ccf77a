// The text window toolkit: writers that put characters and attributes
// straight into the screen segment, and the exploding window built on them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "runtime/integers.h"
#include "runtime/text.h"
#include "system/display.h"
#include "window/cell_store.h"

namespace tolvar {

// An attribute argument of 255: write characters only, keep each cell's attribute.
inline constexpr Int16 kKeepAttribute = 255;

// The bit of ExplodeWindow's shadow argument that asks for the window at full
// size at once, without growing and without pauses.
inline constexpr Int16 kDrawAtOnce = 0x100;

// Top row, left column, bottom row, right column; 1-based and inclusive.
struct WindowRect {
  Int16 top = 0;
  Int16 left = 0;
  Int16 bottom = 0;
  Int16 right = 0;
  bool operator==(const WindowRect&) const = default;
};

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
  // PrintAt's work on raw bytes, so the title brackets need no text.
  void PlaceBytes(std::string_view bytes, Int16 row, Int16 column, Int16 attribute);
  void DrawStage(const WindowRect& stage, Int16 style, Int16 frameAttribute, Int16 shadow);
  void GrowWindow(const WindowRect& window, Int16 style, Int16 frameAttribute, Int16 shadow);
  void DrawTitle(const WindowRect& window, Int16 style, Int16 frameAttribute, const Text& title,
                 Int16 titleAttribute);

  Platform& platform_;
  CellStore cells_;
  std::uint8_t mousePresent_ = 0;
};

// The bounded value: low tested first.
Int16 Clamp(Int16 value, Int16 low, Int16 high);

// Turns of the pacing loop in one clock tick (a turn is a microsecond of sleep).
std::uint32_t CountLoopsPerTick(Platform& platform);
// Waits count units of LoopsPerTick / 44 + 1 turns each.
void DelayUnits(Platform& platform, std::uint16_t count, std::uint32_t loopsPerTick);

}  // namespace tolvar
