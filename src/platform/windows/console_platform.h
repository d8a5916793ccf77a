// The platform of a Windows console: the screen image shown in the console
// screen buffer, keys from the console input records, which carry the PC's
// own scan codes, the console input buffer as the type-ahead, the
// performance counter and the local time, native file names and the
// process's own standard handles.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/arrival_pacing.h"
#include "platform/real_pc.h"
#include "platform/windows/console_arrival_watch.h"
#include "platform/windows/console_files.h"
#include "platform/windows/console_input.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/console_screen.h"

namespace tolvar {

class WindowsConsolePlatform : public RealPc {
 public:
  // `consoleInput`, `consoleOutput`: the console's own input and screen
  // buffer, whatever the standard handles are, or INVALID_HANDLE_VALUE when
  // the program has no console.
  WindowsConsolePlatform(std::string commandLine, HANDLE consoleInput, HANDLE consoleOutput);
  ~WindowsConsolePlatform() override = default;
  WindowsConsolePlatform(const WindowsConsolePlatform&) = delete;
  WindowsConsolePlatform& operator=(const WindowsConsolePlatform&) = delete;

  WallTime LocalTime() override;
  void DiscardKeyboard() override;
  bool KeyCanBeAwaited() override;
  FileNaming Naming() override;
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override;
  PathStatus StatusOf(const std::string& path) override;
  FileTime FileClock() override;
  void ExpectArrival(const ArrivalPlaces& where) override;
  std::optional<std::string> HostSetting(const std::string& name) override;

 private:
  std::uint64_t ClockNanoseconds() override;
  bool ScreenShown() override;
  std::optional<std::string> WriteStandardOutput(std::string_view bytes) override;
  void Paint() override;
  std::uint8_t AwaitTickChange(std::uint8_t seen, std::uint32_t changes) override;
  std::uint8_t AwaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) override;
  void SleepFor(std::uint64_t microseconds) override;
  std::optional<KeyPress> TakeKey() override;
  KeyPress AwaitKey() override;
  int TakeInputByte() override;
  void RingBell() override;
  [[noreturn]] void EndRun(int code) override;
  void PlaceCursorForTheEnd() override;
  void ScrollShown(int topRow, int bottomRow, std::uint8_t fillAttribute) override;
  bool InputWaiting();
  // Sleeps until `until`, ended early by a key, or by `news` once signalled.
  void SleepForInputOrNews(std::uint64_t now, std::uint64_t until, HANDLE news);

  ConsoleInput input_;
  ConsoleModes modes_;
  ConsoleScreen screen_;
  ConsoleArrivalWatch arrivals_;
  ArrivalPacing arrivalPacing_;
};

}  // namespace tolvar
