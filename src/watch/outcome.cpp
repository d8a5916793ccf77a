// The end of every orderly run: the exit level, the command attached to the
// way the wait ended, the colours and cursor put back below the window.
#include "runtime/text.h"
#include "system/keyboard_injection.h"
#include "watch/watch.h"
#include "watch/window_layout.h"

namespace tolvar {

Int16 Watch::ChooseExitLevel(const WaitResult& result) {
  StringSpace& strings = runtime_.strings;
  Platform& platform = runtime_.platform;
  const Text carriageReturn = CharText(strings, 13);
  if (result.KeyPressed != kFalse) return kLevelKeyPressed;
  if ((settings_.HasFoundCommand & result.FileFound) != kFalse) {
    StuffKeyboard(platform, JoinText(TrimRight(settings_.FoundCommand), carriageReturn));
    return kLevelFileFound;
  }
  if (result.FileFound != kFalse) return kLevelFileFound;
  if ((settings_.HasTimeoutCommand & result.StopWaiting) != kFalse) {
    StuffKeyboard(platform, JoinText(TrimRight(settings_.TimeoutCommand), carriageReturn));
    return kLevelTimedOut;
  }
  return kLevelTimedOut;
}

void Watch::FinishWatch(Int16 exitLevel) {
  Console& console = runtime_.console;
  console.SetColors(7, 0);
  const Int16 row = savedCursorRow_ < kFirstRowBelowWindow ? kFirstRowBelowWindow : savedCursorRow_;
  console.Locate(row, savedCursorColumn_);
  exitLevel_.ExitWithLevel(exitLevel);
  console.NormalEnd();
}

}  // namespace tolvar
