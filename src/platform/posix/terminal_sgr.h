// PC text attributes as terminal colour settings (SGR).
#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// The whole SGR sequence for a PC attribute: reset first, so that nothing of
// an earlier attribute (blink above all) survives, then the 16-colour
// foreground, the 8-colour background and, with bit 7, blink.
std::string SgrForAttribute(std::uint8_t attribute);

}  // namespace tolvar
