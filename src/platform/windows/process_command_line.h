// The command line another process was started with, read from its process
// parameters: the one way that works on every Windows and under Wine (which
// lacks the newer query for it).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tolvar {

// None when the process is gone or may not be read.
std::optional<std::wstring> CommandLineOfProcess(DWORD process);

}  // namespace tolvar
