// Console key records and PC keys, both ways. A key-down record carries the
// character and the keyboard's own scan code, which are the PC's: an
// ordinary key gives its character, a key without one gives 0 and its scan
// code (F11 and F12 take the PC's 133 and 134). Keys typed for cmd are key
// records made from the program's key cells.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace tolvar {

// The PC key a record stands for; none for key releases and for the shift,
// control, Alt and lock keys pressed alone, which are no key press.
std::optional<KeyPress> PcKeyOf(const KEY_EVENT_RECORD& key);

// The press and release of the key a cell holds, as a reader of the console
// input (cmd's line editor) takes them.
void AppendKeyRecords(KeyCell cell, std::vector<INPUT_RECORD>& records);

// The presses and releases that type the cells of a command. The command
// line is UTF-8, so cells that spell one UTF-8 character type that
// character; any other cell is its own key.
void AppendTypedRecords(std::span<const KeyCell> cells, std::vector<INPUT_RECORD>& records);

}  // namespace tolvar
