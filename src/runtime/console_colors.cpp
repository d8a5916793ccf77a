/*
 * Checks colour numbers and packs them into the attribute byte and border value that
 * Console::SetColors uses, keeping no state between calls.
 */
#include "runtime/console_colors.h"

namespace tolvar {
namespace {

constexpr int kMonochromeTextMode = 7;

bool WithinRange(std::optional<Int16> value, int highest) {
  return !value || (*value >= 0 && *value <= highest);
}

}  // namespace

bool ColorsAcceptable(std::optional<Int16> foreground, std::optional<Int16> background,
                      std::optional<Int16> border) {
  if (!foreground && !background && !border) return false;
  return WithinRange(foreground, kMaxForeground) && WithinRange(background, kMaxBackground) &&
         WithinRange(border, kMaxBorder);
}

std::uint8_t ColorAttribute(int foreground, int background, VideoAdapter adapter, int videoMode) {
  int shownBackground = background & 7;
  // Only the low three bits count, so foreground 8 or 16 on background 15 is reverse video too.
  const bool reverseVideo = (foreground & 7) == 0 && shownBackground == 7;
  if (adapter == VideoAdapter::kEga && videoMode == kMonochromeTextMode && !reverseVideo) {
    shownBackground = 0;
  }
  const int blink = foreground >= 16 ? 0x80 : 0;
  // Foreground 30 on background 1 gives 0x80 | 0x10 | 0x0E = 0x9E.
  return LowByte(blink | shownBackground << 4 | (foreground & 15));
}

bool AdapterTakesBorder(VideoAdapter adapter) {
  return adapter == VideoAdapter::kColorGraphics || adapter == VideoAdapter::kMonochrome;
}

// Border 4 with background 9 gives 20; with background 7 it stays 4.
int BorderPaletteValue(int border, int background) { return border + (background >= 8 ? 16 : 0); }

}  // namespace tolvar
