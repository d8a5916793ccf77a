// The one way out of the program: the state taken over at start is given
// back, then the platform ends the process.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tolvar {

class Ending {
 public:
  // Notes the cursor shape and break checking of the start and switches
  // break checking off for the run.
  explicit Ending(Platform& platform);

  // The console had to set a 25-row text mode; `startMode` is set back at the end.
  void NoteModeChanged(int startMode);

  // Gives back what the start took over, without ending.
  void GiveBack();

  // The normal end: give back, then exit with code 0 (or the recorded level).
  [[noreturn]] void NormalEnd();

  // Give back, then exit with `code`.
  [[noreturn]] void End(int code);

 private:
  Platform& platform_;
  std::uint16_t startCursorShape_;
  bool startBreakChecking_;
  int startMode_ = -1;  // -1: the mode was never changed
};

}  // namespace tolvar
