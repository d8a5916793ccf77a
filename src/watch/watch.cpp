/*
 * Takes one run from the start-up screen through the command tail, whose switches fill the shared
 * settings, to the polling and its exit level.
 */
#include "watch/watch.h"

#include "runtime/command_tail.h"
#include "watch/switches.h"

namespace tolvar {

// toolkit_ is built on display_, so display_ must stay declared before it.
Watch::Watch(Runtime& runtime)
    : runtime_(runtime),
      display_(runtime.platform),
      toolkit_(runtime.platform, display_),
      exitLevel_(runtime.platform),
      fileFinder_(runtime.platform, runtime.platform,
                  SettleSecondsSetting(runtime.platform.HostSetting(kSettleSetting)),
                  ArrivalWatchWanted(runtime.platform.HostSetting(kArrivalWatchSetting))),
      settings_(runtime.strings) {}

Text Watch::Literal(const char* bytes) { return Text(runtime_.strings, bytes); }

void Watch::Run() {
  ShowStartupScreen();
  const Text tail = CommandTail(runtime_.platform, runtime_.strings);
  // FinishWatch never returns, so nothing below runs for an empty tail.
  if (TextLength(tail) == 0) FinishWatch(kLevelEmptyTail);
  const TextTable slots = CutCommandTail(tail);
  ApplySwitches(slots, settings_, runtime_.platform);
  TellCutValues(slots, runtime_.platform);
  if (settings_.HasWatchFile == kFalse) FinishWatch(kLevelNoFileNamed);
  FinishWatch(ChooseExitLevel(PollForFile()));
}

void RunTolvar(Platform& platform) {
  Runtime runtime(platform);
  // watch holds a reference to runtime, which must therefore outlive it.
  Watch watch(runtime);
  watch.Run();
}

}  // namespace tolvar
