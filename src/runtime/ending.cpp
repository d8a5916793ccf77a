#include "runtime/ending.h"

#include <cstdlib>

namespace tolvar {

Ending::Ending(Platform& platform)
    : platform_(platform),
      startCursorShape_(platform.CursorShape()),
      startBreakChecking_(platform.BreakChecking()) {
  platform_.SetBreakChecking(false);
}

void Ending::NoteModeChanged(int startMode) {
  if (startMode_ < 0) startMode_ = startMode;
}

void Ending::GiveBack() {
  // Setting a mode resets the cursor shape, so the mode goes back first.
  if (startMode_ >= 0) platform_.SetVideoMode(startMode_);
  platform_.SetCursorShape(startCursorShape_);
  platform_.SetBreakChecking(startBreakChecking_);
}

void Ending::NormalEnd() { End(0); }

void Ending::End(int code) {
  GiveBack();
  platform_.Terminate(code);
  // Terminate never returns; the call through the interface cannot say so.
  std::abort();
}

}  // namespace tolvar
