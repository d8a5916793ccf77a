// A name from the program's texts as the system spells it. Where the texts
// are code page 437 (one byte a character, so lengths and the window count
// characters), the system's names are still UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tolvar {

std::string HostSpelling(std::string_view name, const FileNaming& naming);

}  // namespace tolvar
