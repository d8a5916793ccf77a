// The one way the host waits for something to happen: input on one
// descriptor, a noted terminal event (a resize, a continue), news of an
// arrival, or a moment on the monotonic clock, whichever comes first.
// Nothing spins.
#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <span>

namespace tolvar {

// The most entries an arrival watch waits on.
inline constexpr std::size_t kMostArrivalEntries = 2;

enum class WakeReason { kInput, kTerminalEvent, kArrival, kDeadline };

// `inputFd` -1 waits for no input; `arrival` holds the entries of an
// ArrivalWatch (none: no arrival is waited for), and is left with their
// answers; no deadline waits for as long as it takes. Input counts also
// when the descriptor is at its end or hung up: a read will tell.
WakeReason WaitForInputOrEvent(int inputFd, std::optional<std::uint64_t> deadlineNanoseconds,
                               std::span<pollfd> arrival = {});

}  // namespace tolvar
