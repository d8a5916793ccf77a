// What the program tells on standard error is one line each: "tolvar: " and
// the message. A failure it goes on past, its level unchanged (a screen dump
// or console output that could not be written), is told as what failed,
// ": " and the system's reason. When standard error fails too, nothing more
// can be done.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// "tolvar: ", the message and the line end.
std::string ToldLine(std::string_view message);

// Writes a whole line to standard error at once.
void TellLine(std::string_view line);

void TellFailure(std::string_view what, std::string_view reason);

}  // namespace tolvar
