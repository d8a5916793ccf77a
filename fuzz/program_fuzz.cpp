// The whole program on the simulated PC with a random command tail, random
// keys at random moments and random jumps of the wall clock: every run ends
// with a level 0 to 4, or through the error stop with 255 and a known report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/simulated/simulated_pc.h"
#include "watch/watch.h"

namespace {

constexpr std::size_t kMaxTail = 600;
constexpr std::uint64_t kSecond = 1'000'000;

bool IsKnownReport(const std::string& output) {
  static constexpr std::string_view kMessages[] = {"Illegal function call",  "Overflow",
                                                   "Subscript out of range", "Type mismatch",
                                                   "Out of string space",    "Division by zero"};
  for (const std::string_view message : kMessages) {
    const std::string line = "\r\n" + std::string(message) + " in module TOLVAR   at address ";
    if (output.find(line) != std::string::npos) return true;
  }
  return false;
}

// Bytes after the first 0xFF script the run, three at a time: seconds from
// the start, what happens (a key, a file appearing, a wall-clock jump), a value.
void Script(tolvar::SimulatedPc& pc, std::string_view events) {
  for (std::size_t i = 0; i + 2 < events.size(); i += 3) {
    const std::uint64_t at = static_cast<std::uint8_t>(events[i]) * kSecond;
    const auto kind = static_cast<std::uint8_t>(events[i + 1]) % 3;
    const auto value = static_cast<std::uint8_t>(events[i + 2]);
    if (kind == 0) pc.PressKeyAt(at, tolvar::KeyPress{value, 0});
    if (kind == 1) {
      pc.ScheduleAt(at, [&pc, value] { pc.disk.AddFile(std::string(1, char(value))); });
    }
    if (kind == 2) {
      pc.ScheduleAt(at, [&pc, value] {
        pc.SetWallTime({2026, 12, 22, value % 24, value % 60, value % 60, 0});
      });
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvar;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\xFF');
  const std::string_view tail = input.substr(0, split);
  if (tail.size() > kMaxTail) return -1;
  auto pc = std::make_unique<SimulatedPc>();
  pc->commandLine = std::string(tail);
  pc->operationBudget = 20'000;  // a zero interval without keys would test forever
  if (split != std::string_view::npos) Script(*pc, input.substr(split + 1));
  try {
    RunTolvar(*pc);
  } catch (const SimulatedExit& exit) {
    if (exit.status >= 0 && exit.status <= 4) return 0;
    if (exit.status == 255 && IsKnownReport(pc->output)) return 0;
    std::abort();
  } catch (const SimulatedHang&) {
    return 0;  // still waiting: a wait with no end in sight is allowed
  }
  std::abort();  // the program returned without ending
}
