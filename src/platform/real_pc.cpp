#include "platform/real_pc.h"

#include <cstdlib>
#include <limits>

#include "platform/console_device.h"
#include "platform/cp437.h"
#include "platform/tick_arithmetic.h"
#include "platform/told_failure.h"
#include "platform/utf8.h"
#include "platform/vga_answers.h"

namespace tolvar {

RealPc::RealPc(std::string commandLine, bool inputIsConsole, bool outputIsConsole)
    : inputIsConsole_(inputIsConsole),
      outputIsConsole_(outputIsConsole),
      commandLine_(std::move(commandLine)),
      codePage437Tail_(Cp437FromUtf8(commandLine_)) {}

// --- Screen and video ------------------------------------------------------------

std::uint8_t RealPc::ReadScreen(std::uint16_t offset) { return image_.Read(offset); }
void RealPc::WriteScreen(std::uint16_t offset, std::uint8_t value) { image_.Write(offset, value); }

int RealPc::VideoMode() { return videoMode_; }
int RealPc::VideoColumns() { return kImageColumns; }
int RealPc::VideoRows() { return kImageRows; }
// The terminal or console has one text mode; the number is kept so a caller
// reads back what it set.
void RealPc::SetVideoMode(int mode) { videoMode_ = mode; }
VideoAdapter RealPc::Adapter() { return VideoAdapter::kVga; }
CursorPosition RealPc::HardwareCursor() { return cursor_; }
void RealPc::SetHardwareCursor(CursorPosition position) { cursor_ = position; }
std::uint16_t RealPc::CursorShape() { return cursorShape_; }
void RealPc::SetCursorShape(std::uint16_t shape) { cursorShape_ = shape; }
void RealPc::SetBorder(int) {}

void RealPc::ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  image_.ScrollUp(topRow, bottomRow, fillAttribute);
  ScrollShown(topRow, bottomRow, fillAttribute);
}

// --- Probes: the answers of a VGA colour system ------------------------------------

std::uint8_t RealPc::BiosByte(std::uint16_t offset) { return VgaBiosByte(offset, TickByte()); }
std::uint8_t RealPc::ReadPort(std::uint16_t port) { return VgaPort(port, statusReads_); }
DisplayCombination RealPc::ReadDisplayCombination() { return kVgaDisplayCombination; }
EgaInformation RealPc::ReadEgaInformation() { return kVgaEgaInformation; }

// --- Clock ------------------------------------------------------------------------

std::uint8_t RealPc::TickByte() {
  return static_cast<std::uint8_t>(TickAtNanoseconds(ClockNanoseconds()) & 0xFF);
}

std::uint64_t RealPc::PauseEnd(std::uint8_t seen, std::uint32_t changes) {
  return PauseEndTick(TickAtNanoseconds(ClockNanoseconds()), seen, changes);
}

std::uint64_t RealPc::Microseconds() { return ClockNanoseconds() / 1000; }

// --- Standing still: the screen is shown first ----------------------------------------
//
// What a writer stored is seen before every pause, every key read and at
// the end, so that each stage of the growing window shows.

std::uint8_t RealPc::WaitTickChange(std::uint8_t seen, std::uint32_t changes) {
  Paint();
  return AwaitTickChange(seen, changes);
}

std::uint8_t RealPc::WaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) {
  Paint();
  return AwaitTickChangeOrInput(seen, changes);
}

void RealPc::SleepMicroseconds(std::uint64_t duration) {
  Paint();
  SleepFor(duration);
}

std::optional<KeyPress> RealPc::ReadKeyboard() {
  Paint();
  return TakeKey();
}

KeyPress RealPc::WaitKeyboard() {
  Paint();
  return AwaitKey();
}

int RealPc::ReadInputByte() {
  Paint();
  return TakeInputByte();
}

void RealPc::Bell() {
  Paint();
  RingBell();
}

void RealPc::Terminate(int code) {
  PlaceCursorForTheEnd();
  Paint();
  EndRun(code);
  // EndRun never returns; the call through the interface cannot say so.
  std::abort();
}

// --- Keys for the next reader -------------------------------------------------------

// Neither host's queue is the BIOS's: a terminal's limits only where the
// keys are typed into it, cmd's line length on the console; delivery tells
// when the keys do not fit.
std::size_t RealPc::TypeAheadCapacity() { return std::numeric_limits<std::size_t>::max(); }

void RealPc::ReplaceTypeAhead(std::span<const KeyCell> cells) {
  typeAhead_.assign(cells.begin(), cells.end());
}

void RealPc::DisableInterrupts() {}
void RealPc::EnableInterrupts() {}

// --- Standard handles ----------------------------------------------------------------

bool RealPc::InputIsConsole() { return inputIsConsole_; }
bool RealPc::OutputIsConsole() { return outputIsConsole_; }

void RealPc::WriteOutput(std::string_view bytes) {
  // On the terminal or console the bytes join the screen image, in the
  // colours of the cells they land on; with nothing shown they go out as
  // they are, so they are not lost.
  if (outputIsConsole_ && ScreenShown()) {
    WriteThroughConsoleDevice(*this, bytes);
    return;
  }
  // A log or a pipe reads UTF-8, as the names were typed. A closed pipe or
  // a full disk loses the output, not the run: it is told once, however
  // often the program goes on writing.
  const std::optional<std::string> failure = TailIsCodePage437() && !IsAscii(bytes)
                                                 ? WriteStandardOutput(Utf8FromCp437(bytes))
                                                 : WriteStandardOutput(bytes);
  if (failure && !outputFailureTold_) {
    outputFailureTold_ = true;
    TellFailure("standard output not written", *failure);
  }
  if (!bytes.empty()) outputLineOpen_ = bytes.back() != '\n';
}

void RealPc::EndOpenLine() {
  if (outputLineOpen_) WriteStandardOutput("\r\n");
  outputLineOpen_ = false;
}

bool RealPc::BreakChecking() { return breakChecking_; }
void RealPc::SetBreakChecking(bool on) { breakChecking_ = on; }

// --- Command line ---------------------------------------------------------------------

// One cell, one character: a tail that code page 437 can hold is taken in
// its codes, so the window shows it as typed and lengths count characters.
std::string RealPc::CommandLine() { return codePage437Tail_.value_or(commandLine_); }
bool RealPc::TailIsCodePage437() const { return codePage437Tail_.has_value(); }

// --- Mouse: neither a terminal nor the console has a PC mouse driver --------------------

bool RealPc::MouseVectorSet() { return false; }
int RealPc::ResetMouseDriver() { return 0; }
void RealPc::ShowMouseCursor() {}
void RealPc::HideMouseCursor() {}

// --- Ending ----------------------------------------------------------------------------

void RealPc::InstallExitHook(const std::uint8_t* recordedLevel) { exitHook_ = recordedLevel; }

// A log reads UTF-8, as the tail was typed.
void RealPc::TellAtEnd(std::string_view message) {
  const std::string line = ToldLine(message);
  toldAtEnd_.push_back(TailIsCodePage437() && !IsAscii(line) ? Utf8FromCp437(line) : line);
}

bool RealPc::AnythingToTell() const { return !toldAtEnd_.empty(); }

void RealPc::TellWhatWaited() {
  if (toldAtEnd_.empty()) return;
  // Standard error often goes where standard output does (a cron mail, a
  // journal): the console's last line is ended first.
  EndOpenLine();
  for (const std::string& line : toldAtEnd_) TellLine(line);
  toldAtEnd_.clear();
}

void RealPc::EndProcess(int code) const {
  std::exit(exitHook_ != nullptr ? *exitHook_ : (code & 0xFF));
}

}  // namespace tolvar
