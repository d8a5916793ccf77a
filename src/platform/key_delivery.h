// What every host decides alike about the keys the program stored for the
// next reader of the console: how the setting TOLVAR_DELIVERY chooses to
// hand them over (auto, the default; type; run; none), and which command
// line they spell when they are run rather than typed.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/platform.h"

namespace tolvar {

enum class DeliveryMode { kAuto, kType, kRun, kNone };

// The mode a setting names; no setting, or one not known, is kAuto.
DeliveryMode DeliveryModeFrom(const char* setting);

// The command line the cells spell: the characters before the first carriage
// return. None without a carriage return (typed, it would never be entered)
// or when nothing stands before it.
std::optional<std::string> CommandLineOfCells(std::span<const KeyCell> cells);

}  // namespace tolvar
