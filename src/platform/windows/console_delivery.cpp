#include "platform/windows/console_delivery.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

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

class ConsoleWays : public DeliveryWays {
 public:
  ConsoleWays(ConsoleInput& console, bool inputIsConsole, bool cellsAreCodePage437,
              const std::function<void()>& beforeRunning)
      : console_(console),
        inputIsConsole_(inputIsConsole),
        cellsAreCodePage437_(cellsAreCodePage437),
        beforeRunning_(beforeRunning) {}

  DeliveryFacts Facts() override {
    DeliveryFacts facts;
    // Keys typed into a console nobody else shares are lost when the program ends.
    facts.terminalOwned = console_.SharedWithAnotherProgram();
    facts.shellReadsAfter = inputIsConsole_ && console_.ParentInterpreterReads();
    facts.typingAllowed = true;
    facts.queueSize = kCommandLineCharacters + 1;
    facts.runLimit = kCommandLineCharacters;
    facts.unit = TextUnit::kUtf16;
    facts.cellsAreCodePage437 = cellsAreCodePage437_;
    return facts;
  }

  // The text's bytes as cells: the console types the UTF-8 characters they
  // spell as UTF-16 records.
  std::string Type(std::string_view text) override {
    std::vector<KeyCell> cells;
    for (const char byte : text) cells.push_back(static_cast<std::uint8_t>(byte));
    return console_.Type(cells) ? std::string() : std::string("the console refused typed input");
  }
  std::string Run(const std::string& command) override {
    if (beforeRunning_) beforeRunning_();
    return RunThroughCmd(command) ? std::string() : std::string("cmd.exe could not be started");
  }
  void Tell(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }

 private:
  ConsoleInput& console_;
  bool inputIsConsole_;
  bool cellsAreCodePage437_;
  const std::function<void()>& beforeRunning_;
};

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

void DeliverToConsole(DeliveryMode mode, std::span<const KeyCell> cells, bool cellsAreCodePage437,
                      ConsoleInput& console, bool inputIsConsole,
                      const std::function<void()>& beforeRunning) {
  ConsoleWays ways(console, inputIsConsole, cellsAreCodePage437, beforeRunning);
  DeliverKeys(mode, cells, ways);
}

}  // namespace tolvar
