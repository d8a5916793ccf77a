// The program's own flow, from the start-up screen to the exit level: one
// pass from top to bottom, no event loop.
#pragma once

#include "platform/platform.h"
#include "runtime/integers.h"
#include "runtime/runtime.h"
#include "system/display.h"
#include "system/exit_level.h"
#include "system/file_exists.h"
#include "watch/watch_settings.h"
#include "window/toolkit.h"

namespace tolvar {

// How the wait ended.
struct WaitResult {
  Int16 FileFound = kFalse;
  Int16 StopWaiting = kFalse;
  Int16 KeyPressed = kFalse;
};

// The exit levels a calling script tests.
inline constexpr Int16 kLevelEmptyTail = 0;
inline constexpr Int16 kLevelKeyPressed = 1;
inline constexpr Int16 kLevelTimedOut = 2;
inline constexpr Int16 kLevelFileFound = 3;
inline constexpr Int16 kLevelNoFileNamed = 4;

class Watch {
 public:
  explicit Watch(Runtime& runtime);

  // Runs the whole program; ends it with its exit level.
  [[noreturn]] void Run();

  // The stages, each usable on its own by tests.
  void ShowStartupScreen();
  WaitResult PollForFile();
  Int16 ChooseExitLevel(const WaitResult& result);
  [[noreturn]] void FinishWatch(Int16 exitLevel);

  WatchSettings& Settings() { return settings_; }
  Int16 SavedCursorRow() const { return savedCursorRow_; }
  Int16 SavedCursorColumn() const { return savedCursorColumn_; }

 private:
  void WriteWaitLines();
  void WriteStatusLine();
  void PauseInterval();
  bool TimedOut();
  Text Literal(const char* bytes);

  Runtime& runtime_;
  Display display_;
  WindowToolkit toolkit_;
  ExitLevel exitLevel_;
  FileFinder fileFinder_;  // remembers what each test learnt, for the next
  WatchSettings settings_;
  Int16 savedCursorRow_ = 1;
  Int16 savedCursorColumn_ = 1;
};

// Builds the run-time services on the platform and runs the program.
[[noreturn]] void RunTolvar(Platform& platform);

}  // namespace tolvar
