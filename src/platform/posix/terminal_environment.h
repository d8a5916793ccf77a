// What the environment tells of the terminal before a byte is sent to it:
// whether it can address the cursor at all, and whether the locale's
// character set is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// False for no TERM, TERM=dumb, and a terminal whose terminfo entry has no
// cursor addressing; true when the entry says it can or cannot be found
// (every terminal in use today addresses the cursor).
bool TerminalAddressesCursor(const char* term);

// Whether a compiled terminfo entry has the cursor addressing capability;
// nullopt when the bytes are no terminfo entry.
std::optional<bool> TerminfoHasCursorAddress(std::string_view entry);

// The character set of the locale that the environment names (LC_ALL,
// LC_CTYPE, LANG) is UTF-8.
bool LocaleIsUtf8();

}  // namespace tolvar
