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

// A "/" inside a value cuts it there, so a command or a path written with one
// loses its rest without a word from the rules. Each /F:, /R: and /C: that
// applies (the last of its kind) and is followed by a slot matching no
// switch (an empty one too) is told at the end, with the part it kept.
void TellCutValues(const TextTable& slots, Platform& platform);

}  // namespace tolvar
