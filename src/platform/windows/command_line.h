// The command tail on Windows: a program receives one command line, not a
// list of arguments, so the tail is the line as typed after the program's
// name, quotes and runs of blanks as they stand, as DOS kept it.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// Where the program's name, at the start of a command line, ends: at the
// first blank or tab outside double quotes, as the C run-time reads it.
std::size_t EndOfProgramName(std::wstring_view line);

// The line without the program's name (quoted or not), the blank or tab
// that ends it and the blanks after it, as UTF-8; further tabs are kept.
std::string TailOfCommandLine(std::wstring_view line);

}  // namespace tolvar
