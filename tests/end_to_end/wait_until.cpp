/*
 * Polls conditions against the steady clock, which changes to the system time do not move, and
 * reads files whole for such conditions.
 */
#include "wait_until.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace tolvar::testing {

bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    // The condition may have come true since it was last asked, so its final answer decides, not
    // the clock.
    if (std::chrono::steady_clock::now() >= deadline) return holds();
    std::this_thread::sleep_for(kAskingInterval);
  }
  return true;
}

void LetTimePass(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened adds nothing here, so the result stays empty.
  text << in.rdbuf();
  return text.str();
}

bool WaitUntilWritten(const std::filesystem::path& path, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return !FileText(path).empty(); }, limit);
}

}  // namespace tolvar::testing
