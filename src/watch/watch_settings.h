// What the switches of the command tail set for one run.
#pragma once

#include "runtime/integers.h"
#include "runtime/text.h"

namespace tolvar {

struct WatchSettings {
  explicit WatchSettings(StringSpace& space)
      : WatchFile(space), FoundCommand(space), TimeoutCommand(space) {}

  Text WatchFile;  // /F: the file name or pattern to wait for
  Int16 HasWatchFile = kFalse;
  Text FoundCommand;  // /R: run when the file is found
  Int16 HasFoundCommand = kFalse;
  Text TimeoutCommand;  // /C: run when the wait times out
  Int16 HasTimeoutCommand = kFalse;
  Int16 IntervalSeconds = 30;  // /D: seconds between two tests
  Int32 MaxMinutes = 0;        // /M: the longest wait; 0 or less is no limit
  Int32 WaitStart = 0;         // seconds since midnight when the last /M: was applied
};

}  // namespace tolvar
