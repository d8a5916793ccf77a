#include "system/exit_level.h"

namespace tolvar {

ExitLevel::ExitLevel(Platform& platform) : platform_(platform) {}

void ExitLevel::ExitWithLevel(Int16 level) {
  level_ = LowByte(level);
  installed_ = true;
  // The platform keeps one hook; handing it the level again replaces the old one.
  platform_.InstallExitHook(level_);
}

}  // namespace tolvar
