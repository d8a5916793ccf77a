// The terminal's answer to a cursor position request (ESC [ 6 n).
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tolvar {

// Finds the answer "ESC [ row ; column R" in what the terminal sent, takes
// it out and gives the position; keys typed around it stay in `bytes`.
std::optional<CursorPosition> TakeCursorReport(std::string& bytes);

}  // namespace tolvar
