// Makes every later end of the program exit with a chosen level.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/integers.h"

namespace tolvar {

class ExitLevel {
 public:
  explicit ExitLevel(Platform& platform);
  // The installed hook keeps reading the level here: the object stays put.
  ExitLevel(const ExitLevel&) = delete;
  ExitLevel& operator=(const ExitLevel&) = delete;

  // Records the low 8 bits of the level, installs the exit hook on the first
  // call only, and returns.
  void ExitWithLevel(Int16 level);

  std::uint8_t RecordedLevel() const { return level_; }
  bool Installed() const { return installed_; }

 private:
  Platform& platform_;
  std::uint8_t level_ = 0;
  bool installed_ = false;
};

}  // namespace tolvar
