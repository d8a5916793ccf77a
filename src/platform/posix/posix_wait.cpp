#include "platform/posix/posix_wait.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_signals.h"

namespace tolvar {

WakeReason WaitForInputOrEvent(int inputFd, std::optional<std::uint64_t> deadlineNanoseconds,
                               std::span<pollfd> arrival) {
  constexpr std::size_t kOwn = 2;
  std::array<pollfd, kOwn + kMostArrivalEntries> entries{};
  entries[0] = {TerminalEventDescriptor(), POLLIN, 0};
  entries[1] = {inputFd, POLLIN, 0};
  const std::size_t arrivals = std::min(arrival.size(), kMostArrivalEntries);
  std::copy_n(arrival.begin(), arrivals, entries.begin() + kOwn);
  const auto count = static_cast<nfds_t>(kOwn + arrivals);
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
    const int ready = ppoll(entries.data(), count, limit, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      // Never seen; sleeping keeps a caller that loops from spinning.
      if (deadlineNanoseconds) SleepUntilNanoseconds(*deadlineNanoseconds);
      return WakeReason::kDeadline;
    }
    // A poll takes some news as it tells it (the mount table's): the
    // answers go back to their owner whatever else woke the wait.
    bool arrived = false;
    for (std::size_t i = 0; i < arrivals; ++i) {
      arrival[i].revents = entries[kOwn + i].revents;
      arrived = arrived || arrival[i].revents != 0;
    }
    if (entries[0].revents != 0) return WakeReason::kTerminalEvent;
    if (entries[1].revents != 0) return WakeReason::kInput;
    if (arrived) return WakeReason::kArrival;
  }
}

}  // namespace tolvar
