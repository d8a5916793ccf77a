// Windows speaks UTF-16; the program's texts and the host paths it builds
// are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tolvar
