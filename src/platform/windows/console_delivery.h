// How the program's keys reach the next reader at the end. With standard
// input at a console that another program shares they are written into the
// console input buffer, where cmd reads them at its own prompt as a typed
// command line, as on DOS; otherwise the command line they spell runs once
// through cmd.exe /c.
// TOLVAR_DELIVERY may force either way or turn delivery off.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/key_delivery.h"
#include "platform/platform.h"
#include "platform/windows/console_input.h"

namespace tolvar {

// Runs `command` through cmd.exe /s /c and waits for it, Ctrl-C and
// Ctrl-Break left to the command meanwhile. False when cmd cannot start.
bool RunThroughCmd(const std::string& command);

// Delivers the cells as `mode` says; `inputIsConsole`: standard input reads
// `console`. A command that cannot be delivered is told on standard error.
// `beforeRunning` is called just before a command runs through cmd.
void DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, ConsoleInput& console,
                 bool inputIsConsole, const std::function<void()>& beforeRunning = {});

}  // namespace tolvar
