// Hands the keys the program stored for the next reader of the console to
// that reader once the program has ended: typed into the controlling
// terminal (TIOCSTI), or, where that is not possible, the command line they
// spell run once through /bin/sh. The environment variable TOLVAR_DELIVERY
// chooses: auto (the default), type, run or none.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_delivery.h"
#include "platform/platform.h"

namespace tolvar {

// The characters of the cells, in order; keys without a character have
// nothing to type and are left out.
std::string TypedCharacters(std::span<const KeyCell> cells);

// Typed into the terminal `fd` after discarding what waits there; false when
// the system refuses. A refusal after the first key discards what was typed,
// so a command is never left cut.
bool TypeIntoTerminal(int fd, std::string_view characters);

// Runs `command` through /bin/sh -c and waits for it.
void RunThroughShell(const std::string& command);

// Delivers the cells as `mode` says. `terminalFd` is the controlling terminal
// (-1 when none); `inputIsThatTerminal` tells whether standard input reads it.
void DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, int terminalFd,
                 bool inputIsThatTerminal);

}  // namespace tolvar
