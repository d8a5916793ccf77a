#include "platform/posix/parent_process.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/posix/file_text.h"

namespace tolvar {
namespace {

// More than a process's stat line, or a shell's arguments, ever need here:
// the first operand of a longer command line is within it too.
constexpr std::size_t kProcessFileLimit = 4096;

constexpr std::array<std::string_view, 18> kShells = {
    "sh",   "ash",  "dash",  "bash", "rbash", "zsh",  "fish", "ksh",  "ksh93",
    "mksh", "lksh", "pdksh", "oksh", "loksh", "tcsh", "csh",  "yash", "posh",
};

// The long options of bash and fish that take the next argument as their value.
constexpr std::array<std::string_view, 3> kLongOptionsWithValue = {"--rcfile", "--init-file",
                                                                   "--init-command"};

std::string ProcessFile(pid_t process, const char* name) {
  return "/proc/" + std::to_string(process) + "/" + name;
}

// The whole number at `text`'s start after blanks; moves `text` past it.
std::optional<long> TakeNumber(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const std::string digits(text.substr(0, text.find(' ')));
  if (digits.empty()) return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(digits.c_str(), &end, 10);
  if (end != digits.c_str() + digits.size()) return std::nullopt;
  text.remove_prefix(digits.size());
  return number;
}

}  // namespace

std::optional<ParentProcess> ProcessFromStat(std::string_view stat) {
  const std::size_t open = stat.find(" (");
  const std::size_t close = stat.rfind(") ");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  std::string_view head = stat.substr(0, open);
  const std::optional<long> process = TakeNumber(head);
  // After the name: the state, the parent, the process group and the session.
  std::string_view rest = stat.substr(close + 2);
  const std::size_t state = rest.find(' ');
  if (!process || state == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(state);
  const std::optional<long> parent = TakeNumber(rest);
  const std::optional<long> group = TakeNumber(rest);
  const std::optional<long> session = TakeNumber(rest);
  if (!parent || !group || !session) return std::nullopt;
  ParentProcess found;
  found.program = std::string(stat.substr(open + 2, close - open - 2));
  found.process = static_cast<pid_t>(*process);
  found.processGroup = static_cast<pid_t>(*group);
  found.session = static_cast<pid_t>(*session);
  return found;
}

std::vector<std::string> ArgumentsFromCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  while (!commandLine.empty()) {
    const std::size_t end = std::min(commandLine.find('\0'), commandLine.size());
    arguments.emplace_back(commandLine.substr(0, end));
    commandLine.remove_prefix(std::min(end + 1, commandLine.size()));
  }
  return arguments;
}

bool IsKnownShell(std::string_view program) {
  return std::find(kShells.begin(), kShells.end(), program) != kShells.end();
}

bool ShellReadsItsInput(std::span<const std::string> arguments) {
  // Arguments that could not be read prove nothing.
  if (arguments.empty()) return false;
  for (std::size_t at = 1; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // The end of the options: what follows is a script and its arguments.
    if (argument == "--" || argument == "-") return at + 1 == arguments.size();
    if (argument.starts_with("--")) {
      if (argument == "--command") return false;
      if (std::find(kLongOptionsWithValue.begin(), kLongOptionsWithValue.end(), argument) !=
          kLongOptionsWithValue.end()) {
        ++at;
      }
      continue;
    }
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '+')) return false;
    for (const char option : std::string_view(argument).substr(1)) {
      if (option == 'c') return false;
      // What follows -s are the arguments of the commands read from the input.
      if (option == 's') return true;
      if (option == 'o' || option == 'O' || option == 'C') ++at;
    }
  }
  return true;
}

std::optional<ParentProcess> ReadProcess(pid_t parent) {
  const std::optional<std::string> stat =
      ReadFileText(ProcessFile(parent, "stat"), kProcessFileLimit);
  if (!stat) return std::nullopt;
  return ProcessFromStat(*stat);
}

std::optional<std::vector<std::string>> ReadArguments(pid_t parent) {
  const std::optional<std::string> commandLine =
      ReadFileText(ProcessFile(parent, "cmdline"), kProcessFileLimit);
  // A process that has ended, or whose memory is gone, has no arguments to show.
  if (!commandLine || commandLine->empty()) return std::nullopt;
  return ArgumentsFromCommandLine(*commandLine);
}

}  // namespace tolvar
