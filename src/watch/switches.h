// The command tail cut at every "/" into switch slots, and the slots applied
// to the watch settings.
#pragma once

#include "platform/platform.h"
#include "runtime/text.h"
#include "watch/watch_settings.h"

namespace tolvar {

// Slots 0 to 8; slot 0 is never filled, so a ninth "/" stops with
// "Subscript out of range".
inline constexpr Int16 kLastSwitchSlot = 8;

TextTable CutCommandTail(const Text& tail);

// Applies slots 1 to 8 in order: the last switch of a kind wins. The keys are
// matched in either case; the values keep theirs.
void ApplySwitches(const TextTable& slots, WatchSettings& settings, Platform& platform);

}  // namespace tolvar
