// The one seam between Tolvar's logic and the machine it runs on.
//
// Everything the program needs of the PC it was designed for (screen buffer,
// video services, BIOS data area, keyboard, clock, directory search, standard
// handles, exit) is one operation here, in the host's terms. PosixPlatform
// supplies them from a POSIX terminal, WindowsConsolePlatform from the
// Windows console (both on the shared RealPc), SimulatedPc from memory, for
// the tests and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/monotonic_clock.h"

namespace tolvar {

// One key as the PC keyboard BIOS reports it.
struct KeyPress {
  std::uint8_t character = 0;  // 0 for function, cursor and Alt keys
  std::uint8_t scan = 0;       // the PC scan code; 0 for plain characters
  bool operator==(const KeyPress&) const = default;
};

// A key cell of the type-ahead buffer: low byte the character, high byte the scan code.
using KeyCell = std::uint16_t;

// Answer of the video BIOS "read display combination code" service.
struct DisplayCombination {
  std::uint8_t al = 0;          // 0x1A when the service exists
  std::uint8_t activeCode = 0;  // BL: the active display code
};

// Answer of the video BIOS "EGA information" service.
struct EgaInformation {
  std::uint8_t bl = 0x10;     // left at 0x10 when no EGA BIOS answers
  std::uint8_t mode = 0;      // BH: 0 colour, non-zero monochrome
  std::uint8_t switches = 0;  // CL: the switch settings
};

// The adapter class the console's colour rules look at.
enum class VideoAdapter { kMonochrome, kColorGraphics, kEga, kVga };

// Local wall-clock time as DOS reports it.
struct WallTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// A screen position, 1-based, counted within the 25 screen rows.
struct CursorPosition {
  int row = 1;
  int column = 1;
  bool operator==(const CursorPosition&) const = default;
};

// What a read of standard input gives when it is not the console.
inline constexpr int kNoInputWaiting = -1;
inline constexpr int kEndOfInput = -2;

// Fixed places of the PC memory map that the logic names.
inline constexpr std::uint16_t kColorSegment = 0xB800;
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;
inline constexpr std::uint16_t kControllerPortByte = 0x63;  // BIOS data area 0040:0063
inline constexpr std::uint16_t kMonochromeStatusPort = 0x3BA;
inline constexpr std::uint16_t kColorStatusPort = 0x3DA;

// A Platform is the file system the file test reads (FileSystem) and the
// clock it paces by (MonotonicClock), beside the rest of the PC.
class Platform : public FileSystem, public MonotonicClock {
 public:
  virtual ~Platform() = default;

  // --- Screen segment and video services -------------------------------
  // The 64 KiB screen segment; offsets wrap inside it by their type.
  virtual std::uint8_t ReadScreen(std::uint16_t offset) = 0;
  virtual void WriteScreen(std::uint16_t offset, std::uint8_t value) = 0;
  virtual int VideoMode() = 0;     // 3 colour text, 7 monochrome text
  virtual int VideoColumns() = 0;  // columns of the current mode
  virtual int VideoRows() = 0;     // rows of the current mode
  virtual void SetVideoMode(int mode) = 0;
  virtual VideoAdapter Adapter() = 0;
  virtual CursorPosition HardwareCursor() = 0;
  virtual void SetHardwareCursor(CursorPosition position) = 0;
  virtual std::uint16_t CursorShape() = 0;
  virtual void SetCursorShape(std::uint16_t shape) = 0;
  // Scrolls rows top..bottom (full width) up by one line; the new bottom
  // line becomes blanks in fillAttribute.
  virtual void ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) = 0;
  virtual void SetBorder(int color) = 0;

  // --- Display probes ----------------------------------------------------
  virtual std::uint8_t BiosByte(std::uint16_t offset) = 0;  // segment 0x40
  virtual std::uint8_t ReadPort(std::uint16_t port) = 0;
  virtual DisplayCombination ReadDisplayCombination() = 0;
  virtual EgaInformation ReadEgaInformation() = 0;

  // --- Clock --------------------------------------------------------------
  // Low byte of the tick count, 18.2065 ticks a second.
  virtual std::uint8_t TickByte() = 0;
  // Sleeps, in one sleep, until the tick byte has changed `changes` times
  // since it read `seen` (a change already made counts as the first), and
  // returns the new value. A waiting program wakes once, not at every tick.
  virtual std::uint8_t WaitTickChange(std::uint8_t seen, std::uint32_t changes) = 0;
  // As WaitTickChange, but wakes as soon as a key waits (with standard input
  // redirected: a byte of it, or its end) and returns the tick byte then.
  // Where the host watches the places the file test told (ExpectArrival),
  // it also wakes once something awaited may have arrived there.
  virtual std::uint8_t WaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) = 0;
  // Microseconds comes from MonotonicClock.
  virtual void SleepMicroseconds(std::uint64_t duration) = 0;
  virtual WallTime LocalTime() = 0;

  // --- Keyboard -----------------------------------------------------------
  // The next waiting key, never waiting for one.
  virtual std::optional<KeyPress> ReadKeyboard() = 0;
  // Throws away every waiting key.
  virtual void DiscardKeyboard() = 0;
  // Waits for one key.
  virtual KeyPress WaitKeyboard() = 0;
  // False when no key can come to a wait (a program in the background, or
  // one without a terminal of its own, reads none): WaitKeyboard then
  // returns at once, and nobody should be asked to press a key.
  virtual bool KeyCanBeAwaited() = 0;
  // How many keys the type-ahead holds.
  virtual std::size_t TypeAheadCapacity() = 0;
  // Replaces the waiting keys with these; the next reader of the console
  // takes them. The caller keeps the cells within TypeAheadCapacity().
  virtual void ReplaceTypeAhead(std::span<const KeyCell> cells) = 0;

  // --- Interrupts -----------------------------------------------------------
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;

  // --- Files ----------------------------------------------------------------
  // Naming, ListDirectory, StatusOf and FileClock come from FileSystem.

  // --- Host settings -----------------------------------------------------------
  // A setting the user gave the host for this run (an environment
  // variable); nothing when it is not set.
  virtual std::optional<std::string> HostSetting(const std::string& name) = 0;

  // --- Standard handles 0 and 1 ---------------------------------------------
  virtual bool InputIsConsole() = 0;
  virtual bool OutputIsConsole() = 0;
  // One byte of redirected standard input, kNoInputWaiting or kEndOfInput.
  virtual int ReadInputByte() = 0;
  // Bytes to standard output. When it is the console they are written as
  // DOS's console device writes them (WriteThroughConsoleDevice): into the
  // screen at the hardware cursor, each character in the colours of its cell.
  virtual void WriteOutput(std::string_view bytes) = 0;
  virtual void Bell() = 0;

  // --- Break checking -------------------------------------------------------
  virtual bool BreakChecking() = 0;
  virtual void SetBreakChecking(bool on) = 0;

  // --- Command line -----------------------------------------------------------
  // The raw command tail: the program's arguments joined by single blanks.
  virtual std::string CommandLine() = 0;

  // --- Mouse driver -----------------------------------------------------------
  virtual bool MouseVectorSet() = 0;
  virtual int ResetMouseDriver() = 0;  // -1 installed, 0 not
  virtual void ShowMouseCursor() = 0;
  virtual void HideMouseCursor() = 0;

  // --- Ending -----------------------------------------------------------------
  // From this call on, every Terminate ends with the level that
  // `recordedLevel` points to at that moment instead of its own code. The
  // level stays with its owner, who keeps it alive to the end and changes it
  // without installing again; one call is enough.
  virtual void InstallExitHook(const std::uint8_t* recordedLevel) = 0;
  // One line for standard error, "tolvar: " and `message`, told once the
  // program ends, whichever way: after the terminal has been given back and
  // below the window, so it never tears what the window shows, and before a
  // command runs. The message is ASCII but for the texts of the tail it holds.
  virtual void TellAtEnd(std::string_view message) = 0;
  // Ends the process; the screen is shown and the terminal given back first.
  [[noreturn]] virtual void Terminate(int code) = 0;
};

}  // namespace tolvar
