// What makes the program's parent a command interpreter that reads the
// console once the program has ended: its program (cmd.exe, PowerShell,
// pwsh) and how it was started. One started to run a given command and end
// (`cmd /c`, `powershell -Command` or `-File` without `-NoExit`) reads
// nothing after it.
#pragma once

#include <string_view>

namespace tolvar {

// Whether `executable`, a program's name or its whole path, is one of the
// command interpreters, in any case.
bool IsCommandInterpreter(std::wstring_view executable);

// Whether the interpreter `executable`, started with `commandLine` (its
// whole command line, its own name first), ends after the command it was
// given.
bool EndsAfterItsCommand(std::wstring_view executable, std::wstring_view commandLine);

}  // namespace tolvar
