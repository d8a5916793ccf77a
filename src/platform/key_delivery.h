// What every host decides alike about the keys the program stored for the
// next reader of the console: which mode the host setting TOLVAR_DELIVERY
// names (auto, the default; type; run; none), the text the cells spell, and
// which command line that text enters when it is run rather than typed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

enum class DeliveryMode { kAuto, kType, kRun, kNone };

inline constexpr char kDeliverySetting[] = "TOLVAR_DELIVERY";

// The mode a setting names; no setting, or one not known, is kAuto.
DeliveryMode DeliveryModeFrom(const std::optional<std::string>& setting);

// The mode the user asked the host for with TOLVAR_DELIVERY.
DeliveryMode AskedDeliveryMode(Platform& host);

// The UTF-8 the cells spell, in order; keys without a character have
// nothing to type and are left out. Cells that hold code page 437
// characters give those characters' UTF-8 (ASCII and the control codes,
// the carriage return among them, stay as they are); otherwise each cell's
// character is one byte of the text as it was given.
std::string DeliveredText(std::span<const KeyCell> cells, bool cellsAreCodePage437);

// The command line the text enters: what stands before the first carriage
// return. None without a carriage return (typed, it would never be entered)
// or when nothing stands before it.
std::optional<std::string> CommandLineOf(std::string_view text);

}  // namespace tolvar
