// The platform of a Windows console: the screen image shown in the console
// screen buffer, keys from the console input records, which carry the PC's
// own scan codes, the console input buffer as the type-ahead, the
// performance counter and the local time, native file names and the
// process's own standard handles.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_image.h"
#include "platform/windows/console_files.h"
#include "platform/windows/console_input.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/console_screen.h"

namespace tolvar {

class WindowsConsolePlatform : public Platform {
 public:
  // `consoleInput`, `consoleOutput`: the console's own input and screen
  // buffer, whatever the standard handles are, or INVALID_HANDLE_VALUE when
  // the program has no console.
  WindowsConsolePlatform(std::string commandLine, HANDLE consoleInput, HANDLE consoleOutput);
  ~WindowsConsolePlatform() override = default;
  WindowsConsolePlatform(const WindowsConsolePlatform&) = delete;
  WindowsConsolePlatform& operator=(const WindowsConsolePlatform&) = delete;

  std::uint8_t ReadScreen(std::uint16_t offset) override;
  void WriteScreen(std::uint16_t offset, std::uint8_t value) override;
  int VideoMode() override;
  int VideoColumns() override;
  int VideoRows() override;
  void SetVideoMode(int mode) override;
  VideoAdapter Adapter() override;
  CursorPosition HardwareCursor() override;
  void SetHardwareCursor(CursorPosition position) override;
  std::uint16_t CursorShape() override;
  void SetCursorShape(std::uint16_t shape) override;
  void ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) override;
  void SetBorder(int color) override;
  std::uint8_t BiosByte(std::uint16_t offset) override;
  std::uint8_t ReadPort(std::uint16_t port) override;
  DisplayCombination ReadDisplayCombination() override;
  EgaInformation ReadEgaInformation() override;
  std::uint8_t TickByte() override;
  std::uint8_t WaitTickChange(std::uint8_t seen, std::uint32_t changes) override;
  std::uint8_t WaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) override;
  std::uint64_t Microseconds() override;
  void SleepMicroseconds(std::uint64_t duration) override;
  WallTime LocalTime() override;
  std::optional<KeyPress> ReadKeyboard() override;
  void DiscardKeyboard() override;
  KeyPress WaitKeyboard() override;
  bool KeyCanBeAwaited() override;
  std::size_t TypeAheadCapacity() override;
  void ReplaceTypeAhead(std::span<const KeyCell> cells) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  FileNaming Naming() override;
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override;
  PathStatus StatusOf(const std::string& path) override;
  FileTime FileClock() override;
  std::optional<std::string> HostSetting(const std::string& name) override;
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  void WriteOutput(std::string_view bytes) override;
  void Bell() override;
  bool BreakChecking() override;
  void SetBreakChecking(bool on) override;
  std::string CommandLine() override;
  // Whether CommandLine() gives the tail in code page 437 rather than as UTF-8.
  bool TailIsCodePage437() const;
  bool MouseVectorSet() override;
  int ResetMouseDriver() override;
  void ShowMouseCursor() override;
  void HideMouseCursor() override;
  void InstallExitHook(const std::uint8_t* recordedLevel) override;
  [[noreturn]] void Terminate(int code) override;

 private:
  // Shows what the program stored since the last paint.
  void Paint();
  bool InputWaiting();

  std::string commandLine_;
  // The tail as code page 437, when every character of it has a form there.
  std::optional<std::string> codePage437Tail_;
  ConsoleInput input_;
  ConsoleModes modes_;
  ConsoleScreen screen_;
  ScreenImage image_;
  bool inputIsConsole_;
  bool outputIsConsole_;
  bool outputLineOpen_ = false;  // what went to standard output ends inside a line
  bool outputFailureTold_ = false;  // a write to standard output failed and was told
  CursorPosition cursor_;
  std::uint16_t cursorShape_ = 0x0607;
  int videoMode_ = 3;
  bool breakChecking_ = true;
  unsigned statusReads_ = 0;
  std::vector<KeyCell> typeAhead_;
  const std::uint8_t* exitHook_ = nullptr;
};

}  // namespace tolvar
