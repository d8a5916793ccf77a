// What a host without PC hardware answers to the display probes: those of a
// VGA colour system, the one adapter whose text mode every terminal and
// console can show.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tolvar {

// A byte of the BIOS data area: the colour controller's port, the tick
// byte as the host's clock gives it, and 0 everywhere else.
std::uint8_t VgaBiosByte(std::uint16_t offset, std::uint8_t tickByte);

// A port read, `reads` counting the reads so far. The colour status port
// shows a retrace at every other read, so a wait for one ends at once; the
// monochrome port stays steady, as on a VGA.
std::uint8_t VgaPort(std::uint16_t port, unsigned& reads);

inline constexpr DisplayCombination kVgaDisplayCombination{0x1A, 0x08};
inline constexpr EgaInformation kVgaEgaInformation{0x03, 0x00, 0x09};

}  // namespace tolvar
