// The platform of a POSIX terminal: the screen image shown on the
// controlling terminal, its keys decoded into PC keys, the monotonic and
// wall clocks, the host file system and the process's own standard handles.
#pragma once

#include <optional>
#include <string>

#include "platform/arrival_pacing.h"
#include "platform/posix/arrival_watch.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_terminal.h"
#include "platform/posix/shortage_notice.h"
#include "platform/posix/terminal_environment.h"
#include "platform/posix/terminal_painter.h"
#include "platform/real_pc.h"

namespace tolvar {

class PosixPlatform : public RealPc {
 public:
  PosixPlatform(int argc, char** argv);
  ~PosixPlatform() override = default;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  void SetHardwareCursor(CursorPosition position) override;
  WallTime LocalTime() override;
  void DiscardKeyboard() override;
  bool KeyCanBeAwaited() override;
  void ReplaceTypeAhead(std::span<const KeyCell> cells) override;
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
  // Handles what the terminal told meanwhile, then paints.
  void Paint() override;
  std::uint8_t AwaitTickChange(std::uint8_t seen, std::uint32_t changes) override;
  std::uint8_t AwaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) override;
  void SleepFor(std::uint64_t microseconds) override;
  std::optional<KeyPress> TakeKey() override;
  KeyPress AwaitKey() override;
  int TakeInputByte() override;
  void RingBell() override;
  [[noreturn]] void EndRun(int code) override;
  void ScrollShown(int topRow, int bottomRow, std::uint8_t fillAttribute) override;
  void StartScreen();
  // Takes the terminal again after a continue, paints all again after a
  // continue or a resize.
  void HandleTerminalEvents();
  // Finds the cursor again after a continue and places the screen's rows
  // below what the shell wrote meanwhile.
  void PlaceScreenAfterContinue();
  // Sleeps until the tick boundary of `target`, handling terminal events on
  // the way; with `untilInput`, ends early once input waits or, as the
  // pacing lets it, once the arrival watch has news. The tick reached.
  std::uint64_t SleepUntilTick(std::uint64_t target, bool untilInput);
  // Gives the decoder bytes as they arrive; the terminal learns of the
  // cursor answers among them.
  void Decode(std::string_view bytes);
  // Reads the arrival watch's news into the pacing.
  void TakeArrivals();
  // A sleep is owed, not taken, until something the outside can see or
  // bring is done: the clock reads as if it had been slept meanwhile, and
  // sleeps owed one after another are taken as one. So a wait that shows
  // nothing at its end (the start-up pause, the pacing's first tick) costs
  // no wake of its own, and everything is shown when it was due.
  void OweSleepUntil(std::uint64_t nanoseconds);
  // Takes the sleep owed, if any, handling terminal events on the way.
  void TakeOwedSleep();
  // Reads from the terminal, a byte at a time, until a whole key has been
  // decoded; false when none is there yet.
  bool DecodeUntilKey();
  // A paste still arriving as the program ends is read to its end (for a
  // bounded time), so none of it is left for the shell.
  void TakeRestOfPaste();
  // All the input the terminal sent that the program has not used: what it
  // holds and what waits in the queue go through the decoder, so that a
  // paste begun anywhere in them is taken whole as above and cursor reports
  // are dropped; the rest, as typed, for the shell.
  std::string TakeUnusedInput();
  // The same for what reached the terminal after it was given back, read
  // with the terminal raw for that moment.
  std::string TakeLateInput();
  // A key (or, with standard input redirected, a byte of it) waits.
  bool InputWaiting();
  // True when the wait about to start watches every place input can come
  // from: nothing held in the program, the descriptor among the wait's own.
  bool WaitSeesAllInput(int inputFd);
  // True once, right after a pause that ran out with the input descriptor
  // watched and silent: the key check after it need not ask again.
  bool TakeQuietAfterPause();
  // The terminal's size, asked again only after a resize or a continue
  // told that it may have changed.
  PosixTerminal::Size TerminalSize();

  // Asked once: a locale's files are read at each asking.
  const bool utf8Locale_ = LocaleIsUtf8();
  PosixTerminal terminal_;
  std::optional<TerminalPainter> painter_;  // only with a terminal
  KeyDecoder decoder_;
  bool inputUnreadable_ = false;  // standard input is open, but not for reading
  MountTrust mounts_;
  ArrivalWatch arrivals_;
  ArrivalPacing arrivalPacing_;
  WorkingDirectoryHandle workingDirectory_;
  ShortageNotice shortages_;  // of the file test, told once each
  LocalWallClock wallClock_;
  std::optional<PosixTerminal::Size> size_;
  bool quietAfterPause_ = false;
  std::uint64_t owedUntil_ = 0;  // the moment a sleep owed ends; 0: none
  int lowestWritten_ = -1;       // the lowest screen row holding a written cell, as last told
};

}  // namespace tolvar
