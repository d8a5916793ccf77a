// A simulated PC with the run-time built on it on demand, so that a test can
// script the start state (cursor, mode, adapter, redirection) first.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace tolvar {

inline constexpr std::string_view kIllegalFunctionCallReport =
    "\r\nIllegal function call in module TOLVAR   at address ";

class ConsoleMachine : public ::testing::Test {
 public:
  Console& Start() {
    rt.emplace(pc);
    return rt->console;
  }
  Console& console() { return rt->console; }
  void Print(std::string_view bytes) { rt->console.PrintText(Text(rt->strings, bytes)); }

  // Runs an operation that must stop with "Illegal function call".
  template <typename Operation>
  void ExpectIllegalFunctionCall(Operation operation) {
    pc.output.clear();
    EXPECT_EQ(RunToExit(pc, operation), 255);
    EXPECT_EQ(pc.output.substr(0, kIllegalFunctionCallReport.size()), kIllegalFunctionCallReport);
  }

  SimulatedPc pc;
  std::optional<Runtime> rt;
};

// Distinct printable characters, so a misplaced one shows.
inline std::string Letters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

}  // namespace tolvar
