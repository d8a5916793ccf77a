// How colour numbers become the console's attribute byte, and what the
// adapters in use make of them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "runtime/integers.h"

namespace tolvar {

inline constexpr int kMaxForeground = 31;  // 16 and up blink
inline constexpr int kMaxBackground = 15;  // 8 and up show as their low three bits
inline constexpr int kMaxBorder = 15;

// True when the given values may be set: at least one, each within its range.
bool ColorsAcceptable(std::optional<Int16> foreground, std::optional<Int16> background,
                      std::optional<Int16> border);

// Bit 7 blink (foreground 16 or more), bits 4-6 background, bits 0-3 foreground.
// The monochrome text mode of an EGA knows only normal and reverse video, so
// there every background but the reverse one shows as black.
std::uint8_t ColorAttribute(int foreground, int background, VideoAdapter adapter, int videoMode);

// The colour graphics and monochrome adapters take the border (and the
// bright-background flag as 16) from the palette service.
bool AdapterTakesBorder(VideoAdapter adapter);
int BorderPaletteValue(int border, int background);

}  // namespace tolvar
