/*
 * Runs a program made for a PC text screen on a POSIX terminal. Screen writes land in an image in
 * memory, and Paint sends it out just before the program waits, sleeps, reads input, rings the
 * bell or ends. Keys travel the other way, from terminal_ through decoder_ to TakeKey, which both
 * keyboard reads share. Without a terminal there is no painter_, painting does nothing and a wait
 * for a key is answered with Enter.
 */
#include "platform/posix/host_platform.h"

#include "platform/host.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/console_device.h"
#include "platform/posix/host_clock.h"
#include "platform/posix/host_delivery.h"
#include "platform/posix/host_files.h"
#include "platform/screen_dump.h"

namespace tolvar {
namespace {

constexpr int kTextMode = 3;
constexpr std::uint16_t kTickByteOffset = 0x6C;
constexpr std::uint16_t kControllerPortHighByte = 0x64;
// How long the rest of a key sequence may take to follow its Escape.
constexpr int kEscapeFollowMilliseconds = 30;
// The terminal's input queue holds 4095 characters and a line end.
constexpr std::size_t kTerminalQueueKeys = 4095;
constexpr KeyPress kEnterKey{13, 0};

// Starts at 1 to leave out the program's name. The borders between arguments are lost: "a b" and
// "c" give the same line as "a", "b" and "c".
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed pipe or a full disk: the output is lost, not the run
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

HostPlatform::HostPlatform(int argc, char** argv)
    : commandLine_(JoinArguments(argc, argv)),
      inputIsConsole_(isatty(STDIN_FILENO) == 1),
      outputIsConsole_(isatty(STDOUT_FILENO) == 1) {
  StartScreen();
}

void HostPlatform::StartScreen() {
  if (!terminal_.Present()) return;
  std::string typedAhead;
  // Keys typed before or during the question arrive mixed with the terminal's reply. They come
  // back in typedAhead and go to the decoder, so they are still read as keys.
  const CursorPosition start = terminal_.AskCursorPosition(typedAhead).value_or(CursorPosition{});
  decoder_.Feed(typedAhead);
  const HostTerminal::Size size = terminal_.CurrentSize();
  const int cursorRow = std::min(start.row, size.rows);
  // On a tall terminal the screen is the 25 rows ending at the prompt, so the
  // window appears next to it.
  const int topRow = cursorRow <= kImageRows ? 1 : cursorRow - kImageRows + 1;
  // Image rows count from 1 at topRow. With the prompt in row 40 of 50, topRow is 16 and the
  // cursor lands in image row 25; with the prompt in row 10, topRow is 1 and the row stays 10.
  cursor_ = {cursorRow - topRow + 1, std::min(start.column, kImageColumns)};
  painter_.emplace(topRow, size.rows, size.columns);
  painter_->ProgramMovedCursor();
}

void HostPlatform::Paint() {
  if (!painter_ || terminal_.GivenBack()) return;
  const HostTerminal::Size size = terminal_.CurrentSize();
  painter_->SetTerminalSize(size.rows, size.columns);
  std::string bytes;
  painter_->Paint(image_, cursor_, bytes);
  terminal_.Write(bytes);
}

// --- Screen and video ------------------------------------------------------------

std::uint8_t HostPlatform::ReadScreen(std::uint16_t offset) { return image_.Read(offset); }
// Changes only the image; the terminal shows it at the next Paint.
void HostPlatform::WriteScreen(std::uint16_t offset, std::uint8_t value) {
  image_.Write(offset, value);
}

int HostPlatform::VideoMode() { return videoMode_; }
int HostPlatform::VideoColumns() { return kImageColumns; }
int HostPlatform::VideoRows() { return kImageRows; }
// The terminal has one text mode; the number is kept so a caller reads back what it set.
void HostPlatform::SetVideoMode(int mode) { videoMode_ = mode; }
VideoAdapter HostPlatform::Adapter() { return VideoAdapter::kVga; }
CursorPosition HostPlatform::HardwareCursor() { return cursor_; }

void HostPlatform::SetHardwareCursor(CursorPosition position) {
  cursor_ = position;
  if (painter_) painter_->ProgramMovedCursor();
}

std::uint16_t HostPlatform::CursorShape() { return cursorShape_; }
void HostPlatform::SetCursorShape(std::uint16_t shape) { cursorShape_ = shape; }

void HostPlatform::ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  // The image scrolls even without a terminal, as ReadScreen must see the moved rows.
  image_.ScrollUp(topRow, bottomRow, fillAttribute);
  if (!painter_ || terminal_.GivenBack()) return;
  std::string bytes;
  painter_->ScrollUp(topRow, bottomRow, bytes);
  terminal_.Write(bytes);
}

void HostPlatform::SetBorder(int) {}

// --- Probes: the answers of a VGA colour system ------------------------------------

std::uint8_t HostPlatform::BiosByte(std::uint16_t offset) {
  // Only the low byte of the offset counts, so 0x046C and 0x6C both read the tick.
  switch (offset & 0xFF) {
    case kControllerPortByte:
      return 0xD4;
    case kControllerPortHighByte:
      return 0x03;
    case kTickByteOffset:
      return TickByte();
    default:
      return 0;
  }
}

std::uint8_t HostPlatform::ReadPort(std::uint16_t port) {
  // The colour status port shows a retrace at every other read, so a wait
  // for one ends at once; the monochrome port stays steady, as on a VGA.
  if (port == kColorStatusPort) return static_cast<std::uint8_t>(statusReads_++ & 1);
  if (port == kMonochromeStatusPort) return 0x00;
  return 0xFF;
}

DisplayCombination HostPlatform::ReadDisplayCombination() { return {0x1A, 0x08}; }
EgaInformation HostPlatform::ReadEgaInformation() { return {0x03, 0x00, 0x09}; }

// --- Clock ------------------------------------------------------------------------

std::uint8_t HostPlatform::TickByte() {
  return static_cast<std::uint8_t>(TickAtNanoseconds(MonotonicNanoseconds()) & 0xFF);
}

std::uint8_t HostPlatform::WaitTickChange(std::uint8_t seen, std::uint32_t changes) {
  Paint();
  const std::uint64_t start = TickAtNanoseconds(MonotonicNanoseconds());
  // One change counts as done when the tick has moved on since the caller read `seen`. With the
  // tick at 0x1234 and changes 3, seen 0x33 gives target 0x1236 and seen 0x34 gives 0x1237. For
  // zero changes std::min keeps target at start, and the loop returns at once.
  const std::uint64_t already = static_cast<std::uint8_t>(start & 0xFF) != seen ? 1 : 0;
  const std::uint64_t target = start + changes - std::min<std::uint64_t>(already, changes);
  // The full tick is compared, not its byte, so the wrap at 256 does no harm. It is read again
  // after each sleep, so one that ends early only leads to another.
  for (;;) {
    const std::uint64_t tick = TickAtNanoseconds(MonotonicNanoseconds());
    if (tick >= target) return static_cast<std::uint8_t>(tick);
    SleepUntilNanoseconds(NanosecondsAtTick(target));
  }
}

std::uint64_t HostPlatform::Microseconds() { return MonotonicNanoseconds() / 1000; }

void HostPlatform::SleepMicroseconds(std::uint64_t duration) {
  Paint();
  SleepUntilNanoseconds(MonotonicNanoseconds() + duration * 1000);
}

WallTime HostPlatform::LocalTime() { return LocalWallTime(); }

// --- Keyboard ---------------------------------------------------------------------

std::optional<KeyPress> HostPlatform::TakeKey() {
  // An Escape may be the key itself or the start of a sequence, such as an arrow key's. What has
  // already arrived is tried without waiting; only a decoder left inside a sequence gets a short
  // wait for more, and Settle then ends the doubt. Empty when no whole key is there.
  decoder_.Feed(terminal_.ReadAvailable(0));
  if (auto key = decoder_.Next()) return key;
  if (decoder_.AwaitingMore()) {
    decoder_.Feed(terminal_.ReadAvailable(kEscapeFollowMilliseconds));
    if (decoder_.AwaitingMore()) decoder_.Settle();
  }
  return decoder_.Next();
}

std::optional<KeyPress> HostPlatform::ReadKeyboard() {
  Paint();
  if (!terminal_.Present()) return std::nullopt;
  return TakeKey();
}

void HostPlatform::DiscardKeyboard() {
  // Both stores must be emptied: the terminal's queue holds what has not been read, the decoder
  // what was already taken from it.
  terminal_.DiscardInput();
  decoder_.Clear();
}

KeyPress HostPlatform::WaitKeyboard() {
  Paint();
  // Without a terminal nobody can answer; waiting would never end.
  if (!terminal_.Present()) return kEnterKey;
  for (;;) {
    // The decoder is asked first, since keys it already holds would not wake a wait on the
    // terminal. Input that does wake it may not complete a key, so the loop goes round again.
    if (auto key = TakeKey()) return *key;
    if (!terminal_.WaitForInput()) return kEnterKey;
  }
}

std::size_t HostPlatform::TypeAheadCapacity() { return kTerminalQueueKeys; }

void HostPlatform::ReplaceTypeAhead(std::span<const KeyCell> cells) {
  decoder_.Clear();
  // Copied, as the cells are needed only when Terminate delivers them; they replace those of an
  // earlier call.
  typeAhead_.assign(cells.begin(), cells.end());
}

void HostPlatform::DisableInterrupts() {}
void HostPlatform::EnableInterrupts() {}

// --- Files ------------------------------------------------------------------------

EntryKind HostPlatform::PathKind(const std::string& path) { return HostPathKind(path); }

bool HostPlatform::ListDirectory(const std::string& path,
                                 const std::function<bool(std::string_view name)>& visit) {
  return HostListDirectory(path, visit);
}

PathStatus HostPlatform::StatusOf(const std::string& path) {
  return HostPathStatus(path, remoteDevices_);
}
FileTime HostPlatform::FileClock() { return HostFileClock(); }

// --- Host settings -------------------------------------------------------------------

std::optional<std::string> HostPlatform::HostSetting(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// --- Standard handles ----------------------------------------------------------------

bool HostPlatform::InputIsConsole() { return inputIsConsole_; }
bool HostPlatform::OutputIsConsole() { return outputIsConsole_; }

int HostPlatform::ReadInputByte() {
  Paint();
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return kNoInputWaiting;
  // POLLNVAL means standard input is closed. A pipe whose writer has gone passes on to read, which
  // gives what is left and then 0, the end of input.
  if (ready < 0 || (entry.revents & POLLNVAL) != 0) return kEndOfInput;
  unsigned char byte = 0;
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return kNoInputWaiting;
    return kEndOfInput;
  }
}

void HostPlatform::WriteOutput(std::string_view bytes) {
  // On the terminal the bytes join the screen image, in the colours of the
  // cells they land on; with nothing painted they go out as they are, so
  // they are not lost.
  if (outputIsConsole_ && painter_ && !terminal_.GivenBack()) {
    WriteThroughConsoleDevice(*this, bytes);
    return;
  }
  WriteAll(STDOUT_FILENO, bytes);
}

void HostPlatform::Bell() {
  Paint();
  terminal_.Write("\a");
}

bool HostPlatform::BreakChecking() { return breakChecking_; }
void HostPlatform::SetBreakChecking(bool on) { breakChecking_ = on; }
std::string HostPlatform::CommandLine() { return commandLine_; }

// --- Mouse: no driver on a terminal ------------------------------------------------------

bool HostPlatform::MouseVectorSet() { return false; }
int HostPlatform::ResetMouseDriver() { return 0; }
void HostPlatform::ShowMouseCursor() {}
void HostPlatform::HideMouseCursor() {}

// --- Ending ----------------------------------------------------------------------------

void HostPlatform::InstallExitHook(const std::uint8_t* recordedLevel) {
  // Only the address is kept: the byte must live until Terminate, and the value it holds then is
  // the one that counts.
  exitHook_ = recordedLevel;
}

bool HostPlatform::InputIsTheTerminal() const {
  struct stat input {};
  struct stat terminal {};
  return terminal_.Present() && isatty(STDIN_FILENO) == 1 && fstat(STDIN_FILENO, &input) == 0 &&
         fstat(terminal_.Descriptor(), &terminal) == 0 && input.st_rdev == terminal.st_rdev;
}

void HostPlatform::Terminate(int code) {
  // The order matters. Paint does nothing once the terminal is given back, so it comes first; the
  // terminal has its own settings again before keys are typed into it or a command runs. std::exit
  // destroys no local objects, so giving back cannot be left to a destructor.
  Paint();
  terminal_.GiveBack();
  DeliverKeys(DeliveryModeFrom(std::getenv("TOLVAR_DELIVERY")), typeAhead_, terminal_.Descriptor(),
              InputIsTheTerminal());
  if (const char* dumpPath = std::getenv("TOLVAR_SCREEN_DUMP"); dumpPath != nullptr && *dumpPath) {
    WriteScreenDump(dumpPath, image_);
  }
  // A recorded level takes the place of code. Otherwise the low byte is used: 256 ends as 0, -1 as
  // 255.
  std::exit(exitHook_ != nullptr ? *exitHook_ : (code & 0xFF));
}

std::unique_ptr<Platform> MakeHostPlatform(int argc, char** argv) {
  return std::make_unique<HostPlatform>(argc, argv);
}

}  // namespace tolvar
