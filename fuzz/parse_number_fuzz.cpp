// Any bytes given to ParseNumber either give a finite number or stop the
// program through the error stop with one of the two messages it may raise.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace {

bool IsParseNumberReport(const std::string& report) {
  for (const std::string_view message : {"Type mismatch", "Overflow"}) {
    const std::string start = "\r\n" + std::string(message) + " in module TOLVAR   at address ";
    if (report.starts_with(start)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvar;
  if (size > kMaxTextLength) return -1;  // not a text: keep it out of the corpus
  auto pc = std::make_unique<SimulatedPc>();
  pc->inputIsConsole = false;  // no key prompt after a report
  Ending ending(*pc);
  ErrorStop errors(*pc, ending);
  StringSpace strings(errors);
  const Text text(strings, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    if (!std::isfinite(ParseNumber(text))) std::abort();
    if (!pc->output.empty()) std::abort();
  } catch (const SimulatedExit& exit) {
    if (exit.status != 255 || !IsParseNumberReport(pc->output)) std::abort();
  }
  return 0;
}
