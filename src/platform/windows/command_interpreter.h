// What makes the program's parent a command interpreter that reads the
// console once the program has ended: its program (cmd.exe, PowerShell,
// pwsh) and how it was started. One started to run a given command and end
// (`cmd /c`, `powershell -Command` or `-File` without `-NoExit`) reads
// nothing after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// Whether `executable`, a program's name or its whole path, is one of the
// command interpreters, in any case.
bool IsCommandInterpreter(std::wstring_view executable);

// Whether the interpreter `executable`, started with `commandLine` (its
// whole command line, its own name first), ends after the command it was
// given.
bool EndsAfterItsCommand(std::wstring_view executable, std::wstring_view commandLine);

// What the program learns of the process that started it.
struct ParentFacts {
  std::wstring executable;                  // its program, by name or whole path
  bool sharesThisConsole = false;           // attached to the console this program has
  std::optional<std::wstring> commandLine;  // none when it could not be read
};

// Whether that parent reads this console once the program has ended: a
// command interpreter on the same console, not started to run one command
// and end. A command line that cannot be read proves no reader.
bool ReadsTheConsoleAfter(const ParentFacts& parent);

}  // namespace tolvar
