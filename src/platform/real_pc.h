// What the two real hosts share of the PC they stand in for: a screen image
// of one colour text mode, the answers of a VGA colour system, a clock of
// 18.2065 ticks a second on a host clock in nanoseconds, no mouse driver, no
// interrupts to mask, break checking kept as a flag, the command tail, the
// keys stored for the next reader, standard output, and the level the exit
// hook ends with. Each host derives from it and supplies what differs: the
// terminal or console, its keys, its clock, its files and its delivery.
//
// Every operation that may wait, read a key or input, ring or end is
// written here once, and shows the screen image first (Paint), so that
// what a writer stored is seen before the program stands still: each host
// supplies only what the operation then does on it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_image.h"

namespace tolvar {

class RealPc : public Platform {
 public:
  // `inputIsConsole`, `outputIsConsole`: what standard input and output are
  // at the start; they stay so for the run.
  RealPc(std::string commandLine, bool inputIsConsole, bool outputIsConsole);
  RealPc(const RealPc&) = delete;
  RealPc& operator=(const RealPc&) = delete;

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
  void ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) final;
  void SetBorder(int color) override;
  std::uint8_t BiosByte(std::uint16_t offset) override;
  std::uint8_t ReadPort(std::uint16_t port) override;
  DisplayCombination ReadDisplayCombination() override;
  EgaInformation ReadEgaInformation() override;
  std::uint8_t TickByte() override;
  std::uint8_t WaitTickChange(std::uint8_t seen, std::uint32_t changes) final;
  std::uint8_t WaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) final;
  std::uint64_t Microseconds() override;
  void SleepMicroseconds(std::uint64_t duration) final;
  std::optional<KeyPress> ReadKeyboard() final;
  KeyPress WaitKeyboard() final;
  std::size_t TypeAheadCapacity() override;
  void ReplaceTypeAhead(std::span<const KeyCell> cells) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  bool InputIsConsole() final;
  bool OutputIsConsole() final;
  int ReadInputByte() final;
  void WriteOutput(std::string_view bytes) override;
  void Bell() final;
  bool BreakChecking() override;
  void SetBreakChecking(bool on) override;
  std::string CommandLine() override;
  // Whether CommandLine() gives the tail in code page 437 rather than as it was given.
  bool TailIsCodePage437() const;
  bool MouseVectorSet() override;
  int ResetMouseDriver() override;
  void ShowMouseCursor() override;
  void HideMouseCursor() override;
  void InstallExitHook(const std::uint8_t* recordedLevel) override;
  void TellAtEnd(std::string_view message) override;
  [[noreturn]] void Terminate(int code) final;

 protected:
  // --- What each operation that stands still does on the host ---------------
  // Shows what the program stored since the last paint, when there is a
  // terminal or console to show it on.
  virtual void Paint() = 0;
  // Called by the operation of the same meaning above (WaitTickChange,
  // WaitTickChangeOrInput, SleepMicroseconds, ReadKeyboard, WaitKeyboard,
  // ReadInputByte, Bell, Terminate) once the screen is shown.
  virtual std::uint8_t AwaitTickChange(std::uint8_t seen, std::uint32_t changes) = 0;
  virtual std::uint8_t AwaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) = 0;
  virtual void SleepFor(std::uint64_t microseconds) = 0;
  virtual std::optional<KeyPress> TakeKey() = 0;
  virtual KeyPress AwaitKey() = 0;
  virtual int TakeInputByte() = 0;
  virtual void RingBell() = 0;
  // Gives the terminal or console back, tells what waited, writes the
  // screen dump, delivers the keys and ends the process.
  [[noreturn]] virtual void EndRun(int code) = 0;
  // Where the cursor stands for the last paint; by default where the
  // program left it.
  virtual void PlaceCursorForTheEnd() {}

  // Scrolls what the terminal or console shows as the image just scrolled.
  virtual void ScrollShown(int topRow, int bottomRow, std::uint8_t fillAttribute) = 0;
  // The host's monotonic clock in nanoseconds; the ticks count on it.
  virtual std::uint64_t ClockNanoseconds() = 0;
  // The screen image is shown on the host's terminal or console now, so
  // standard output there joins it.
  virtual bool ScreenShown() = 0;
  // Writes all the bytes to standard output; nothing when they all went
  // out, otherwise the system's reason they did not.
  virtual std::optional<std::string> WriteStandardOutput(std::string_view bytes) = 0;

  // The tick at which a pause that waits for `changes` changes of the tick
  // byte since it read `seen` ends.
  std::uint64_t PauseEnd(std::uint8_t seen, std::uint32_t changes);
  // A command run at the end writes where the program's lines went; its
  // output starts on a line of its own.
  void EndOpenLine();
  // Whether lines wait to be told at the end.
  bool AnythingToTell() const;
  // Tells what waits for the end, each line once, on a line of its own.
  void TellWhatWaited();
  // Ends the process with the level the exit hook points to, or with `code`.
  [[noreturn]] void EndProcess(int code) const;
  // What the program stored on the screen, for the host to show.
  const ScreenImage& Image() const { return image_; }
  // The keys stored for the next reader, as ReplaceTypeAhead left them.
  std::span<const KeyCell> TypeAhead() const { return typeAhead_; }

 private:
  ScreenImage image_;
  CursorPosition cursor_;
  std::vector<KeyCell> typeAhead_;
  const bool inputIsConsole_;
  const bool outputIsConsole_;
  std::string commandLine_;
  // The tail as code page 437, when every character of it has a form there.
  std::optional<std::string> codePage437Tail_;
  bool outputLineOpen_ = false;         // what went to standard output ends inside a line
  bool outputFailureTold_ = false;      // a write to standard output failed and was told
  std::vector<std::string> toldAtEnd_;  // lines for standard error at the end
  std::uint16_t cursorShape_ = 0x0607;
  int videoMode_ = 3;
  bool breakChecking_ = true;
  unsigned statusReads_ = 0;
  const std::uint8_t* exitHook_ = nullptr;
};

}  // namespace tolvar
