// Reading names as UTF-8 characters, where they are valid UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// Shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The character that starts at `position` of valid UTF-8 text; moves
// `position` past it.
char32_t NextCharacter(std::string_view text, std::size_t& position);

}  // namespace tolvar
