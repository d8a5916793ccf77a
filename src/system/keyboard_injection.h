// Puts a text into the type-ahead as if it had been typed.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "runtime/text.h"

namespace tolvar {

// The key cells of a text: one per byte, a 0 byte and the byte after it as one key.
std::vector<KeyCell> KeyCellsOf(const Text& text);

// Replaces the waiting keys with the keys of the text. An empty text changes
// nothing; a text whose keys do not fit is not put in at all.
void StuffKeyboard(Platform& platform, const Text& text);

}  // namespace tolvar
