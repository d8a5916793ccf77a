// The Windows console's part in handing the program's keys to the next
// reader: the facts (whether a command interpreter that started the program
// will read the console after it, how long cmd's command line may be) and
// the two ways, writing the keys into the console input buffer and running
// the command once through cmd.exe /c. The choice is the common policy's.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/delivery_policy.h"
#include "platform/platform.h"
#include "platform/windows/console_input.h"

namespace tolvar {

// cmd takes command lines of at most 8190 characters, typed (8191 keys with
// the carriage return that ends it) or after /c (Wine's cmd cuts one more).
inline constexpr std::size_t kCommandLineCharacters = 8190;

// Runs `command` through cmd.exe /s /c and waits for it, Ctrl-C and
// Ctrl-Break left to the command meanwhile. False when cmd cannot start.
bool RunThroughCmd(const std::string& command);

// Delivers the cells as `mode` says; `inputIsConsole`: standard input reads
// `console`; `cellsAreCodePage437`: the cells hold code page 437
// characters, typed or run with their own letters. A command that cannot be delivered is told on
// standard error. `beforeRunning` is called just before a command runs through cmd.
void DeliverToConsole(DeliveryMode mode, std::span<const KeyCell> cells, bool cellsAreCodePage437,
                      ConsoleInput& console, bool inputIsConsole,
                      const std::function<void()>& beforeRunning = {});

}  // namespace tolvar
