#include "runtime/console_retrace.h"

#include <cstdint>

namespace tolvar {
namespace {

constexpr std::uint8_t kRetraceBit = 0x01;
// A scan line lasts far fewer port reads than this.
constexpr int kReadLimit = 4096;

bool InRetrace(Platform& platform) {
  return (platform.ReadPort(kColorStatusPort) & kRetraceBit) != 0;
}

}  // namespace

bool RetraceSignalShows(Platform& platform) {
  const bool first = InRetrace(platform);
  for (int read = 0; read < kReadLimit; ++read) {
    if (InRetrace(platform) != first) return true;
  }
  return false;
}

void AwaitRetrace(Platform& platform) {
  // A retrace already under way may end mid-store: wait for the next one.
  for (int read = 0; read < kReadLimit && InRetrace(platform); ++read) {
  }
  for (int read = 0; read < kReadLimit && !InRetrace(platform); ++read) {
  }
}

}  // namespace tolvar
