// A failure the program goes on past, its level unchanged (a screen dump or
// console output that could not be written), is told on standard error in
// one line: "tolvar: ", what failed, ": " and the system's reason. When
// standard error fails too, nothing more can be done.
#pragma once

#include <string_view>

namespace tolvar {

void TellFailure(std::string_view what, std::string_view reason);

}  // namespace tolvar
