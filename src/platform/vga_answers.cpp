/*
 * Fixed answers that make the display probes find a colour VGA; only the tick byte and the colour
 * status port vary, both through what the caller passes in.
 */
#include "platform/vga_answers.h"

namespace tolvar {
namespace {

constexpr std::uint16_t kTickByteOffset = 0x6C;
constexpr std::uint16_t kControllerPortHighByte = 0x64;

}  // namespace

std::uint8_t VgaBiosByte(std::uint16_t offset, std::uint8_t tickByte) {
  // Only the low byte of the offset counts, so 0x46C and 0x6C get the same answer.
  switch (offset & 0xFF) {
    case kControllerPortByte:
      return 0xD4;
    case kControllerPortHighByte:
      return 0x03;
    case kTickByteOffset:
      return tickByte;
    default:
      return 0;
  }
}

std::uint8_t VgaPort(std::uint16_t port, unsigned& reads) {
  if (port == kColorStatusPort) return static_cast<std::uint8_t>(reads++ & 1);
  if (port == kMonochromeStatusPort) return 0x00;
  return 0xFF;
}

}  // namespace tolvar
