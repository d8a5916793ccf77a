// An in-memory PC for tests: BIOS data area, a 64 KiB screen segment,
// scripted display probes and status ports, a virtual clock that advances
// only when the program waits, a scripted keyboard, an in-memory disk,
// redirection flags, and a recorded exit status instead of a real exit.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/delivery_policy.h"
#include "platform/platform.h"
#include "platform/simulated/memory_file_system.h"

namespace tolvar {

// Thrown by SimulatedPc::Terminate; only test helpers catch it.
struct SimulatedExit {
  int status;
};

// Thrown when a run exceeds its operation budget (a loop that never waits).
struct SimulatedHang : std::runtime_error {
  SimulatedHang() : std::runtime_error("simulated run exceeded its operation budget") {}
};

// The BIOS keyboard buffer holds 15 keys.
inline constexpr std::size_t kSimulatedTypeAheadKeys = 15;

// A shell reads the simulated terminal, typing is allowed, and the queue
// is the BIOS buffer.
inline DeliveryFacts SimulatedDeliveryFacts() {
  DeliveryFacts facts;
  facts.terminalOwned = true;
  facts.shellReadsAfter = true;
  facts.typingAllowed = true;
  facts.queueSize = kSimulatedTypeAheadKeys;
  return facts;
}

class SimulatedPc : public Platform {
 public:
  SimulatedPc();

  // --- Scripting and inspection ---------------------------------------------
  // Screen
  std::array<std::uint8_t, 65536> segment{};
  int videoMode = 3;
  int videoColumns = 80;
  int videoRows = 25;
  VideoAdapter adapter = VideoAdapter::kVga;
  CursorPosition cursor{1, 1};
  std::uint16_t cursorShape = 0x0607;
  std::vector<int> borderColors;  // every SetBorder call
  std::vector<int> modeSets;      // every SetVideoMode call
  int scrolls = 0;
  std::uint8_t CharAt(int row, int column) const;
  std::uint8_t AttributeAt(int row, int column) const;
  std::string RowText(int row) const;  // the characters of one 80-column row

  // BIOS data area (segment 0x40) and probes
  std::array<std::uint8_t, 256> biosData{};
  DisplayCombination displayCombination{0x1A, 0x08};
  EgaInformation egaInformation{0x00, 0x00, 0x09};
  // Bit 7 of port 0x3BA flips after this many reads; 0 keeps it steady.
  int herculesFlipAfterReads = 0;
  int monochromePortReads = 0;
  int colorPortReads = 0;
  int probeCalls = 0;  // display combination and EGA information requests

  // Clock: virtual microseconds since power-on; moves only when the program waits.
  std::uint64_t now = 0;
  WallTime wallStart{2026, 12, 22, 9, 0, 0, 0};
  long tickWaits = 0;               // tick changes waited for
  int tickWaitCalls = 0;            // times the program went to sleep on the tick
  int inputWakes = 0;               // waits that input ended before their last tick
  std::uint64_t TickCount() const;  // whole ticks since power-on
  // Runs `action` once virtual time reaches `at`.
  void ScheduleAt(std::uint64_t at, std::function<void()> action);
  void Advance(std::uint64_t duration);
  // Sets the wall clock to read `time` now.
  void SetWallTime(const WallTime& time);

  // Keyboard: keys are stored in the BIOS buffer as the keyboard interrupt would.
  void PressKey(KeyPress key);
  void PressKeyAt(std::uint64_t at, KeyPress key);
  std::vector<KeyCell> WaitingKeys() const;
  std::uint16_t BiosWord(std::uint16_t offset) const;
  void SetBiosWord(std::uint16_t offset, std::uint16_t value);
  int keyWaits = 0;  // WaitKeyboard calls

  // Interrupts
  int interruptDepth = 0;  // > 0 while disabled
  int disableCount = 0;
  int storesWithInterruptsDisabled = 0;

  // Files: the machine's disk. Its clock is the machine's, set to `now` at
  // every Advance and every call the program makes of it.
  MemoryFileSystem disk;

  // Arrivals: where the file test last told a file would arrive. An entry
  // that ArriveAt brings into one of those places, under a name awaited
  // there, ends the pause it comes in, as a host's watch would; elsewhere
  // it only appears. False: the host watches nothing, as where nothing can be.
  bool watchesArrivals = true;
  std::optional<ArrivalPlaces> expectedArrival;
  int arrivalTells = 0;  // ExpectArrival calls
  int arrivalWakes = 0;  // pauses an arrival ended before their last tick
  // At `at`, `bring` makes the entry at `path` (by default a file).
  void ArriveAt(std::uint64_t at, const std::string& path, std::function<void()> bring = nullptr);

  // Host settings (environment variables)
  std::map<std::string, std::string> hostSettings;

  // Standard handles
  bool inputIsConsole = true;
  bool outputIsConsole = true;
  bool keyCanBeAwaited = true;
  std::string input;  // redirected standard input
  std::size_t inputPosition = 0;
  bool inputStaysOpen = false;  // a pipe with nothing waiting rather than an end
  // Every byte written to standard output; on the console they also show on
  // the screen, at the hardware cursor in the colours already there.
  std::string output;
  int bells = 0;

  bool breakChecking = true;
  std::string commandLine;

  bool mouseVector = false;
  int mouseResetAnswer = -1;
  int mouseShows = 0;
  int mouseHides = 0;

  // Delivery at the end: the keys waiting in the buffer go to the next
  // reader by the common policy, with these facts; what it typed, ran and
  // told is recorded. A non-empty refusal or failure is the way's answer.
  DeliveryFacts deliveryFacts = SimulatedDeliveryFacts();
  std::string typingRefusal;
  std::string runFailure;
  std::vector<std::string> typedTexts;
  std::vector<std::string> ranCommands;
  // Every line told on standard error, whole ("tolvar: ..." and its line
  // end): those told at the end join it only once the program ends.
  std::vector<std::string> toldLines;

  const std::uint8_t* exitHook = nullptr;  // the level the installed hook ends with
  int exitHookInstalls = 0;
  std::optional<int> exitStatus;  // set by Terminate

  // Every operation spends one unit; a run that spends them all throws SimulatedHang.
  long operationBudget = 5'000'000;

  // --- Platform ------------------------------------------------------------------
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
  bool KeyCanBeAwaited() override { return keyCanBeAwaited; }
  std::size_t TypeAheadCapacity() override;
  void ReplaceTypeAhead(std::span<const KeyCell> cells) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  FileNaming Naming() override { return disk.Naming(); }
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override;
  PathStatus StatusOf(const std::string& path) override;
  FileTime FileClock() override;
  void ExpectArrival(const ArrivalPlaces& where) override;
  std::optional<std::string> HostSetting(const std::string& name) override;
  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  int ReadInputByte() override;
  void WriteOutput(std::string_view bytes) override;
  void Bell() override;
  bool BreakChecking() override;
  void SetBreakChecking(bool on) override;
  std::string CommandLine() override;
  bool MouseVectorSet() override;
  int ResetMouseDriver() override;
  void ShowMouseCursor() override;
  void HideMouseCursor() override;
  void InstallExitHook(const std::uint8_t* recordedLevel) override;
  void TellAtEnd(std::string_view message) override;
  [[noreturn]] void Terminate(int code) override;

 private:
  void Spend();
  void RunDueEvents();

  std::uint64_t TargetBoundary(std::uint8_t seen, std::uint32_t changes);
  bool InputWaiting();
  bool Awaited(const std::string& path) const;
  bool arrived_ = false;  // an awaited arrival came since the last pause

  std::vector<std::string> toldAtEnd_;
  std::multimap<std::uint64_t, std::function<void()>> events_;
  std::int64_t wallOffsetHundredths_ = 0;  // wall clock minus (wallStart + now)
};

// Runs `body` on the simulated PC until it ends; returns the exit status.
// A body that returns without ending the program gives -1.
int RunToExit(SimulatedPc& pc, const std::function<void()>& body);

}  // namespace tolvar
