// The floor a file wait cannot go below: each pass one stat of the name, one
// read of the clock, one 22-byte line written and, with a period, one timed
// wake at the next multiple of it. Plain C calls only, so that the figure
// holds nothing but what the machine must spend on a test.
// Usage: tolvar_floor NAME PERIOD_NANOSECONDS (0: no wake); ended by a signal.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000ULL;
constexpr int kLineLength = 22;

std::uint64_t Nanoseconds(const timespec& at) {
  return static_cast<std::uint64_t>(at.tv_sec) * kNanosecondsPerSecond +
         static_cast<std::uint64_t>(at.tv_nsec);
}

// "hh:mm:ss" and the rest of the line; the digits change with the clock.
void FillLine(char* line, std::uint64_t now) {
  std::uint64_t seconds = now / kNanosecondsPerSecond;
  for (int i = kLineLength - 3; i >= 0; --i) {
    line[i] = static_cast<char>('0' + seconds % 10);
    seconds /= 10;
  }
  line[kLineLength - 2] = '\r';
  line[kLineLength - 1] = '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* name = argv[1];
  const std::uint64_t period = std::strtoull(argv[2], nullptr, 10);
  char line[kLineLength];
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t next = Nanoseconds(now);
  for (;;) {
    struct stat status {};
    if (stat(name, &status) == 0) return 3;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FillLine(line, Nanoseconds(now));
    if (write(STDOUT_FILENO, line, kLineLength) < 0) return 1;
    if (period == 0) continue;
    next += period;
    const timespec until{static_cast<time_t>(next / kNanosecondsPerSecond),
                         static_cast<long>(next % kNanosecondsPerSecond)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
}
