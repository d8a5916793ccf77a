// Makes every later end of the program exit with a chosen level.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/integers.h"

namespace tolvar {

class ExitLevel {
 public:
  explicit ExitLevel(Platform& platform);

  // Records the low 8 bits of the level and returns.
  void ExitWithLevel(Int16 level);

  std::uint8_t RecordedLevel() const { return level_; }
  bool Installed() const { return installed_; }

 private:
  Platform& platform_;
  std::uint8_t level_ = 0;
  bool installed_ = false;
};

}  // namespace tolvar
