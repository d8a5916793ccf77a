// The wait: test for the file again and again, showing the date and time
// before every test, until it exists, a key is pressed or the time runs out.
#include "runtime/clock.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "system/file_exists.h"
#include "system/tick_pause.h"
#include "watch/wait_arithmetic.h"
#include "watch/watch.h"
#include "watch/window_layout.h"

namespace tolvar {
namespace {

// The ticks paused for each second of the interval: a whole number, not the
// clock's 18.2065 ticks a second, so a pause is slightly shorter than the
// interval it stands for.
constexpr Int32 kPauseTicksPerSecond = 18;

}  // namespace

void Watch::WriteWaitLines() {
  Console& console = runtime_.console;
  StringSpace& strings = runtime_.strings;
  console.SetColors(0);
  console.Locate(kTestingLineAt.row, kTestingLineAt.column);
  console.PrintText(
      JoinText(JoinText(Literal("Testing every"), NumberText(strings, settings_.IntervalSeconds)),
               Literal(" seconds for file -")));
  // The name is centred as stored, trailing blanks and all; a name of 77
  // characters or more gets a column below 1, which Locate refuses.
  console.Locate(kFileNameRow, FileNameColumn(TextLength(settings_.WatchFile), runtime_.errors));
  console.PrintText(settings_.WatchFile);
  console.SetColors(15);
}

void Watch::WriteStatusLine() {
  Platform& platform = runtime_.platform;
  StringSpace& strings = runtime_.strings;
  runtime_.console.Locate(kStatusLineAt.row, kStatusLineAt.column);
  runtime_.console.PrintText(JoinText(JoinText(DateText(platform, strings), BlankText(strings, 16)),
                                      TimeText(platform, strings)));
}

void Watch::PauseInterval() {
  // 18 ticks a second, as a 32-bit count: intervals beyond 1820 seconds,
  // which a 16-bit count cannot hold, are paused in full all the same. A key
  // ends the pause, so that the check after it sees the key at once.
  PauseTicksUntilInput(runtime_.platform, Wrap32(static_cast<long long>(kPauseTicksPerSecond) *
                                                 settings_.IntervalSeconds));
}

bool Watch::TimedOut() {
  const Int32 now = StoreInt32(SecondsSinceMidnight(runtime_.platform), runtime_.errors);
  const float minutes = ElapsedMinutes(ElapsedSeconds(settings_.WaitStart, now));
  return static_cast<double>(minutes) > static_cast<double>(settings_.MaxMinutes);
}

WaitResult Watch::PollForFile() {
  WaitResult result;
  WriteWaitLines();
  const Text name = TrimRight(settings_.WatchFile);
  do {
    WriteStatusLine();
    result.FileFound = fileFinder_.FileExists(name);
    if (result.FileFound != kFalse) break;
    PauseInterval();
    if (TextLength(ReadKey(runtime_.platform, runtime_.strings, runtime_.ending)) != 0) {
      result.StopWaiting = kTrue;
      result.KeyPressed = kTrue;
    }
    if (settings_.MaxMinutes > 0 && TimedOut()) result.StopWaiting = kTrue;
  } while (result.FileFound == kFalse && result.StopWaiting == kFalse);
  return result;
}

}  // namespace tolvar
