#include "platform/windows/console_delivery.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/console_keys.h"
#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

// cmd takes command lines of at most 8191 characters, typed or after /c,
// the carriage return that ends a typed one counted.
constexpr std::size_t kCommandLineKeys = 8191;

std::wstring CommandInterpreter() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"ComSpec", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"cmd.exe";
  return path;
}

// While the command runs, Ctrl-C and Ctrl-Break belong to it, as with system().
class ControlEventsIgnored {
 public:
  ControlEventsIgnored() { SetConsoleCtrlHandler(nullptr, TRUE); }
  ~ControlEventsIgnored() { SetConsoleCtrlHandler(nullptr, FALSE); }
  ControlEventsIgnored(const ControlEventsIgnored&) = delete;
  ControlEventsIgnored& operator=(const ControlEventsIgnored&) = delete;
};

void Tell(const std::string& what) {
  std::fprintf(stderr, "tolvar: command not delivered: %s\n", what.c_str());
}

}  // namespace

bool RunThroughCmd(const std::string& command) {
  // /s takes the first and the last quote away and nothing else, so the
  // command's own quotes reach cmd as they were typed.
  std::wstring line = L"\"" + CommandInterpreter() + L"\" /s /c \"" + WideFromUtf8(command) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ControlEventsIgnored ignored;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, ConsoleInput& console,
                 bool inputIsConsole, const std::function<void()>& beforeRunning) {
  if (cells.empty() || mode == DeliveryMode::kNone) return;
  // Half a command line would run as a different command: all of it or
  // nothing. cmd counts UTF-16 characters, which the cells' UTF-8 makes.
  std::vector<INPUT_RECORD> records;
  AppendTypedRecords(cells, records);
  const std::size_t characters = records.size() / 2;  // a press and a release each
  if (characters > kCommandLineKeys) {
    Tell(std::to_string(characters) + " characters do not fit cmd's command line of " +
         std::to_string(kCommandLineKeys));
    return;
  }
  // Keys typed into a console nobody else reads are lost when the program ends.
  const bool readerWaits = console.SharedWithAnotherProgram();
  if (mode == DeliveryMode::kType) {
    if (!readerWaits) {
      Tell("no other program reads the console");
    } else if (!console.Type(cells)) {
      Tell("the console refused typed input");
    }
    return;
  }
  if (mode == DeliveryMode::kAuto && inputIsConsole && readerWaits && console.Type(cells)) return;
  const std::optional<std::string> command = CommandLineOfCells(cells);
  if (!command) return;
  if (beforeRunning) beforeRunning();
  if (!RunThroughCmd(*command)) Tell("cmd.exe could not be started");
}

}  // namespace tolvar
