// The platform of a POSIX terminal: the screen image shown on the
// controlling terminal, its keys decoded into PC keys, the monotonic and
// wall clocks, the host file system and the process's own standard handles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/host_files.h"
#include "platform/posix/host_terminal.h"
#include "platform/posix/key_decoder.h"
#include "platform/platform.h"
#include "platform/screen_image.h"
#include "platform/posix/terminal_painter.h"

namespace tolvar {

class HostPlatform : public Platform {
 public:
  HostPlatform(int argc, char** argv);
  ~HostPlatform() override = default;
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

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
  // Whether CommandLine() gives the tail in code page 437 rather than as its bytes.
  bool TailIsCodePage437() const;
  bool MouseVectorSet() override;
  int ResetMouseDriver() override;
  void ShowMouseCursor() override;
  void HideMouseCursor() override;
  void InstallExitHook(const std::uint8_t* recordedLevel) override;
  [[noreturn]] void Terminate(int code) override;

 private:
  void StartScreen();
  // Shows what the program stored since the last paint.
  void Paint();
  // Takes the terminal again after a continue, paints all again after a
  // continue or a resize.
  void HandleTerminalEvents();
  // Finds the cursor again after a continue and places the screen's rows
  // below what the shell wrote meanwhile.
  void PlaceScreenAfterContinue();
  // Sleeps until the tick boundary of `target`, handling terminal events on
  // the way; with `untilInput`, ends early once input waits. The tick reached.
  std::uint64_t SleepUntilTick(std::uint64_t target, bool untilInput);
  // Reads from the terminal, a byte at a time, until a whole key has been
  // decoded; false when none is there yet.
  bool DecodeUntilKey();
  // A paste still arriving as the program ends is read to its end (for a
  // bounded time), so none of it is left for the shell.
  void TakeRestOfPaste();
  // A key (or, with standard input redirected, a byte of it) waits.
  bool InputWaiting();
  bool InputIsTheTerminal() const;

  HostTerminal terminal_;
  ScreenImage image_;
  std::optional<TerminalPainter> painter_;  // only with a terminal
  KeyDecoder decoder_;
  std::string commandLine_;
  // The tail as code page 437, when every character of it has a form there.
  std::optional<std::string> codePage437Tail_;
  bool inputIsConsole_;
  bool outputIsConsole_;
  bool inputUnreadable_ = false;  // standard input is open, but not for reading
  bool outputLineOpen_ = false;   // what went to standard output ends inside a line
  bool outputFailureTold_ = false;  // a write to standard output failed and was told
  CursorPosition cursor_;
  std::uint16_t cursorShape_ = 0x0607;
  int videoMode_ = 3;
  bool breakChecking_ = true;
  unsigned statusReads_ = 0;
  std::vector<KeyCell> typeAhead_;
  const std::uint8_t* exitHook_ = nullptr;
  MountTrust mounts_;
  int lowestWritten_ = -1;  // the lowest screen row holding a written cell, as last told
};

}  // namespace tolvar
