// A fresh simulated PC with the pieces texts and numbers need, and a way to
// run a step and read which error, if any, stopped it.
#pragma once

#include <functional>
#include <string>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"

namespace tolvar {

struct TextMachine {
  explicit TextMachine(std::size_t budget = kStringSpaceBytes) : strings(errors, budget) {}

  Text T(std::string_view bytes) { return Text(strings, bytes); }

  // The message of the error stop that ended `step`, or "" when it returned.
  // An error stop must end with 255.
  std::string StopMessage(const std::function<void()>& step) {
    pc.output.clear();
    const int status = RunToExit(pc, step);
    if (status == -1) return "";
    if (status != 255) return "exit status " + std::to_string(status);
    const std::size_t begin = pc.output.find("\r\n");
    const std::size_t end = pc.output.find(" in module ");
    if (begin != 0 || end == std::string::npos) return "unreadable report: " + pc.output;
    return pc.output.substr(2, end - 2);
  }

  SimulatedPc pc;
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  StringSpace strings;
};

}  // namespace tolvar
