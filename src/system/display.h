// Which display adapter drives the text screen, found once and remembered:
// the screen segment, the status port to wait on, the kind.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/integers.h"

namespace tolvar {

class Display {
 public:
  explicit Display(Platform& platform);

  // The first call probes and settles the values below; later calls return
  // the remembered kind at once.
  Int16 DetectDisplay();

  std::uint16_t VideoSegment() const { return videoSegment_; }
  std::uint16_t RetracePort() const { return retracePort_; }
  Int16 RememberedKind() const { return kind_; }

 private:
  Platform& platform_;
  std::uint16_t videoSegment_ = 0;
  std::uint16_t retracePort_ = 0;
  Int16 kind_ = 0;
};

// Bits 0-3 the foreground, bit 7 from foreground bit 4, bits 4-6 the background.
Int16 MakeAttribute(Int16 foreground, Int16 background);

}  // namespace tolvar
