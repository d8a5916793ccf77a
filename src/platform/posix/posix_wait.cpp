#include "platform/posix/posix_wait.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_signals.h"

namespace tolvar {

WakeReason WaitForInputOrEvent(int inputFd, std::optional<std::uint64_t> deadlineNanoseconds) {
  pollfd entries[2] = {{TerminalEventDescriptor(), POLLIN, 0}, {inputFd, POLLIN, 0}};
  for (;;) {
    timespec timeout{};
    timespec* limit = nullptr;
    if (deadlineNanoseconds) {
      const std::uint64_t now = MonotonicNanoseconds();
      if (now >= *deadlineNanoseconds) return WakeReason::kDeadline;
      const std::uint64_t left = *deadlineNanoseconds - now;
      timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
      limit = &timeout;
    }
    // A descriptor of -1 is left out by poll itself.
    const int ready = ppoll(entries, 2, limit, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      // Never seen; sleeping keeps a caller that loops from spinning.
      if (deadlineNanoseconds) SleepUntilNanoseconds(*deadlineNanoseconds);
      return WakeReason::kDeadline;
    }
    if (entries[0].revents != 0) return WakeReason::kTerminalEvent;
    if (entries[1].revents != 0) return WakeReason::kInput;
  }
}

}  // namespace tolvar
