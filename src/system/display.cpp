/*
 * Probes the adapter through port reads and BIOS answers and stores its kind and screen segment.
 * The first probe that matches decides, so their order matters. Kind 0 means not probed yet; each
 * path of the lambda returns nonzero, so later calls leave the hardware alone.
 */
#include "system/display.h"

namespace tolvar {
namespace {

constexpr std::uint8_t kMonochromePort = 0xB4;
constexpr std::uint8_t kServicePresent = 0x1A;
constexpr std::uint8_t kNoEgaAnswer = 0x10;
constexpr int kHerculesReads = 32768;

// Compares up to 32768 reads of bit 7 with the first one; the bound ends the loop when the bit
// never moves.
bool HerculesBitChanges(Platform& platform) {
  const std::uint8_t noted = platform.ReadPort(kMonochromeStatusPort) & 0x80;
  for (int i = 0; i < kHerculesReads; ++i) {
    if ((platform.ReadPort(kMonochromeStatusPort) & 0x80) != noted) return true;
  }
  return false;
}

}  // namespace

Display::Display(Platform& platform) : platform_(platform) {}

Int16 Display::DetectDisplay() {
  if (kind_ != 0) return kind_;
  videoSegment_ = kColorSegment;
  const bool monochromePort = platform_.BiosByte(kControllerPortByte) == kMonochromePort;
  kind_ = [&]() -> Int16 {
    if (monochromePort) {
      videoSegment_ = kMonochromeSegment;
      if (HerculesBitChanges(platform_)) return 2;
    }
    const DisplayCombination combination = platform_.ReadDisplayCombination();
    if (combination.al == kServicePresent) {
      if (combination.activeCode == 7) return monochromePort ? 6 : 11;
      if (combination.activeCode == 8) return monochromePort ? 6 : 7;
    }
    const EgaInformation ega = platform_.ReadEgaInformation();
    if (ega.bl != kNoEgaAnswer) {
      const bool colourMode = ega.mode == 0;
      // With switch bits 1 and 2 both set, a mode other than colour settles nothing here and falls
      // through to the checks below.
      if ((ega.switches & 6) == 6) {
        if (colourMode) return 10;
      } else {
        return colourMode ? 5 : 4;
      }
    }
    if (monochromePort) return 1;
    const DisplayCombination again = platform_.ReadDisplayCombination();
    if (again.al == 0) {
      retracePort_ = kColorStatusPort;
      return 3;
    }
    retracePort_ = 0;
    return again.activeCode == 0x0B ? 8 : 9;
  }();
  return kind_;
}

// Foreground 0x1E on background 1 gives 0x0E | 0x80 | 0x10 = 0x9E.
Int16 MakeAttribute(Int16 foreground, Int16 background) {
  return static_cast<Int16>((foreground & 0x0F) | ((foreground & 0x10) * 8) |
                            ((background & 7) * 16));
}

}  // namespace tolvar
