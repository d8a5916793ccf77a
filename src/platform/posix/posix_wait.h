// The one way the host waits for something to happen: input on one
// descriptor, a noted terminal event (a resize, a continue), or a moment on
// the monotonic clock, whichever comes first. Nothing spins.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvar {

enum class WakeReason { kInput, kTerminalEvent, kDeadline };

// `inputFd` -1 waits for no input; no deadline waits for as long as it takes.
// Input counts also when the descriptor is at its end or hung up: a read
// will tell.
WakeReason WaitForInputOrEvent(int inputFd, std::optional<std::uint64_t> deadlineNanoseconds);

}  // namespace tolvar
