#include "system/exit_level.h"

namespace tolvar {

ExitLevel::ExitLevel(Platform& platform) : platform_(platform) {}

void ExitLevel::ExitWithLevel(Int16 level) {
  level_ = LowByte(level);
  if (installed_) return;
  installed_ = true;
  // The hook reads the level kept here when the program ends, so later calls
  // only replace the level.
  platform_.InstallExitHook(&level_);
}

}  // namespace tolvar
