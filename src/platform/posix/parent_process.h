// What the program can learn of the process that started it, from the
// system's process files: which program it runs, where it stands among the
// terminal's jobs, and whether it reads its commands from its input (a shell
// at its prompt) rather than from a script or a -c string.
#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

struct ParentProcess {
  std::string program;  // the name the system knows it by (/proc/PID/comm)
  pid_t process = 0;
  pid_t processGroup = 0;
  pid_t session = 0;
};

// The fields of a /proc/PID/stat text; none when it is not one. The
// program's name is in parentheses and may itself hold blanks and ")".
std::optional<ParentProcess> ProcessFromStat(std::string_view stat);

// The arguments of a /proc/PID/cmdline text, each ended by a NUL.
std::vector<std::string> ArgumentsFromCommandLine(std::string_view commandLine);

// Whether `program` is a shell a user types commands into.
bool IsKnownShell(std::string_view program);

// Whether a shell started with these arguments (the program's own name
// first) takes its commands from its standard input, as at a prompt: no
// script named and no -c command. The options that take a value (-o, -O,
// --rcfile, fish's -C) are passed over with it. No arguments at all (they
// could not be read) prove nothing.
bool ShellReadsItsInput(std::span<const std::string> arguments);

// The process `parent`, as its stat file tells; none when it cannot be read.
std::optional<ParentProcess> ReadProcess(pid_t parent);
// Its arguments; none when they cannot be read.
std::optional<std::vector<std::string>> ReadArguments(pid_t parent);

}  // namespace tolvar
