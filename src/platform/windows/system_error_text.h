// The system's own words for an error number of GetLastError, as one line.
#pragma once

#include <windows.h>

#include <string>

namespace tolvar {

std::string SystemErrorText(DWORD error);

}  // namespace tolvar
