#include "platform/posix/posix_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_delivery.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_wait.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/terminal_environment.h"
#include "platform/screen_dump.h"
#include "platform/screen_rows.h"

namespace tolvar {
namespace {

// How long the end waits at most for the rest of a paste still arriving.
constexpr std::uint64_t kPasteEndWaitMilliseconds = 5'000;
constexpr KeyPress kEnterKey{13, 0};
// How often a program started in the background looks whether `fg` has
// brought it to the foreground.
constexpr std::uint64_t kForegroundLookNanoseconds = 500'000'000;

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// 0 when every byte went out, otherwise the reason (errno) they did not.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv)
    : RealPc(JoinArguments(argc, argv), isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1) {
  if (utf8Locale_) decoder_ = KeyDecoder(KeyDecoder::Characters::kUtf8);
  if (!InputIsConsole()) terminal_.KeepSignalKeys();
  StartScreen();
}

void PosixPlatform::StartScreen() {
  if (!terminal_.CanPaint()) return;
  const CursorPosition start =
      terminal_.AskCursorPosition(decoder_.CursorReports()).value_or(CursorPosition{});
  const PosixTerminal::Size size = TerminalSize();
  const int cursorRow = std::min(start.row, size.rows);
  const int topRow = ScreenTopRow(cursorRow);
  RealPc::SetHardwareCursor({cursorRow - topRow + 1, std::min(start.column, kImageColumns)});
  painter_.emplace(topRow, size.rows, size.columns,
                   utf8Locale_ ? GlyphSet::kUtf8 : GlyphSet::kAscii);
  painter_->ProgramMovedCursor();
}

PosixTerminal::Size PosixPlatform::TerminalSize() {
  if (!size_) size_ = terminal_.CurrentSize();
  return *size_;
}

void PosixPlatform::PlaceScreenAfterContinue() {
  const PosixTerminal::Size size = TerminalSize();
  // Unanswered, the shell's prompt is taken to be on the last row: the
  // window then shows below whatever the shell wrote.
  const int cursorRow = terminal_.AskCursorPosition(decoder_.CursorReports())
                            .value_or(CursorPosition{size.rows, 1})
                            .row;
  const ScreenPlacement placement =
      ScreenPlacementAfterContinue(cursorRow, size.rows, WrittenRowsOf(Image()).highest);
  painter_->SetTerminalSize(size.rows, size.columns);
  std::string bytes;
  painter_->MoveScreen(placement.scrollLines, placement.topRow, bytes);
  terminal_.Write(bytes);
  lowestWritten_ = -1;  // the row a signal leaves the cursor on moved with the screen
}

void PosixPlatform::HandleTerminalEvents() {
  const TerminalEvents events = TakeTerminalEvents();
  const bool continued = events.continued || terminal_.AwaitingForeground();
  if (continued || events.resized) size_.reset();
  if (continued && !terminal_.TakeBackAfterContinue()) return;
  if (!painter_) {
    // Started in the background and now brought to the foreground: the
    // window is shown from here on.
    if (continued) StartScreen();
    return;
  }
  if (continued) {
    // The shell wrote, and may have scrolled, while the program was stopped.
    PlaceScreenAfterContinue();
  } else if (events.resized) {
    // A terminal that re-wraps its lines on a resize moved the window: all
    // is sent again.
    painter_->ForgetPainted();
  } else {
    return;
  }
  painter_->ProgramMovedCursor();
}

void PosixPlatform::Paint() {
  HandleTerminalEvents();
  if (!painter_ || !terminal_.InUse()) return;
  const PosixTerminal::Size size = TerminalSize();
  painter_->SetTerminalSize(size.rows, size.columns);
  std::string bytes;
  painter_->Paint(Image(), HardwareCursor(), bytes);
  if (!bytes.empty()) TakeOwedSleep();  // shown when it is due, not before
  terminal_.Write(bytes);
  // A signal that ends the program leaves the shell's prompt below the window.
  const int lowest = WrittenRowsOf(Image()).lowest;
  if (lowest != lowestWritten_) {
    lowestWritten_ = lowest;
    SetRescueCursor(painter_->TerminalRowOf(lowest + 1), 1, size.rows);
  }
}

// --- Screen and video ------------------------------------------------------------

void PosixPlatform::SetHardwareCursor(CursorPosition position) {
  RealPc::SetHardwareCursor(position);
  if (painter_) painter_->ProgramMovedCursor();
}

void PosixPlatform::ScrollShown(int topRow, int bottomRow, std::uint8_t) {
  if (!painter_ || !terminal_.InUse()) return;
  TakeOwedSleep();
  std::string bytes;
  painter_->ScrollUp(topRow, bottomRow, bytes);
  terminal_.Write(bytes);
}

// --- Clock ------------------------------------------------------------------------

std::uint64_t PosixPlatform::ClockNanoseconds() {
  return std::max(MonotonicNanoseconds(), owedUntil_);
}

void PosixPlatform::OweSleepUntil(std::uint64_t nanoseconds) {
  owedUntil_ = std::max(owedUntil_, nanoseconds);
}

void PosixPlatform::TakeOwedSleep() {
  const std::uint64_t until = owedUntil_;
  owedUntil_ = 0;
  for (std::uint64_t now = MonotonicNanoseconds(); now < until; now = MonotonicNanoseconds()) {
    std::uint64_t wakeAt = until;
    const bool away = terminal_.AwaitingForeground();
    if (away) wakeAt = std::min(wakeAt, now + kForegroundLookNanoseconds);
    if (WaitForInputOrEvent(-1, wakeAt) == WakeReason::kTerminalEvent || away) Paint();
  }
}

std::uint64_t PosixPlatform::SleepUntilTick(std::uint64_t target, bool untilInput) {
  TakeOwedSleep();
  quietAfterPause_ = false;
  bool first = true;
  WakeReason woke = WakeReason::kDeadline;
  int inputFd = -1;
  for (;;) {
    const std::uint64_t now = MonotonicNanoseconds();
    const std::uint64_t tick = TickAtNanoseconds(now);
    if (tick >= target) {
      quietAfterPause_ = !first && woke == WakeReason::kDeadline && inputFd >= 0;
      return tick;
    }
    inputFd = -1;
    if (untilInput && InputIsConsole()) inputFd = terminal_.InputDescriptor();
    if (untilInput && !InputIsConsole() && !inputUnreadable_) inputFd = STDIN_FILENO;
    // Input already there wakes the wait at once; only what the program
    // holds itself must be looked at first.
    if (untilInput && (!first || !WaitSeesAllInput(inputFd)) && InputWaiting()) return tick;
    first = false;
    std::uint64_t wakeAt = NanosecondsAtTick(target);
    std::span<pollfd> arrival;
    if (untilInput && arrivals_.Watching()) {
      const ArrivalPacing::Step step = arrivalPacing_.Next(now);
      if (step.endPause) return tick;
      if (step.watch) arrival = arrivals_.PollEntries();
      if (step.lookAgainAt) wakeAt = std::min(wakeAt, *step.lookAgainAt);
    }
    const bool away = terminal_.AwaitingForeground();
    if (away) wakeAt = std::min(wakeAt, now + kForegroundLookNanoseconds);
    woke = WaitForInputOrEvent(inputFd, wakeAt, arrival);
    if (arrivals_.Answered()) TakeArrivals();
    if (woke == WakeReason::kTerminalEvent || away) {
      Paint();  // at once, not at the end of the pause
    }
  }
}

void PosixPlatform::TakeArrivals() {
  if (arrivals_.Take()) {
    arrivalPacing_.Arrived();
  } else {
    arrivalPacing_.ReadNothing(MonotonicNanoseconds());
  }
}

bool PosixPlatform::WaitSeesAllInput(int inputFd) {
  if (inputFd < 0) return false;
  if (!InputIsConsole()) return true;
  return !decoder_.HasKey() && !decoder_.AwaitingMore() && !terminal_.KeptInput();
}

bool PosixPlatform::TakeQuietAfterPause() {
  const bool quiet = quietAfterPause_;
  quietAfterPause_ = false;
  return quiet;
}

std::uint8_t PosixPlatform::AwaitTickChange(std::uint8_t seen, std::uint32_t changes) {
  OweSleepUntil(NanosecondsAtTick(PauseEnd(seen, changes)));
  return TickByte();
}

std::uint8_t PosixPlatform::AwaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) {
  return static_cast<std::uint8_t>(SleepUntilTick(PauseEnd(seen, changes), true));
}

void PosixPlatform::SleepFor(std::uint64_t microseconds) {
  OweSleepUntil(ClockNanoseconds() + microseconds * 1000);
}

WallTime PosixPlatform::LocalTime() {
  TakeOwedSleep();
  return wallClock_.Now();
}

// --- Keyboard ---------------------------------------------------------------------

namespace {

std::uint64_t NowMilliseconds() { return MonotonicNanoseconds() / 1'000'000; }

int MillisecondsFrom(std::uint64_t now, std::uint64_t deadline) {
  return deadline > now ? static_cast<int>(deadline - now) : 0;
}

}  // namespace

void PosixPlatform::Decode(std::string_view bytes) {
  decoder_.Feed(bytes, NowMilliseconds());
  terminal_.NoteReportsDropped(decoder_.CursorReports());
}

bool PosixPlatform::DecodeUntilKey() {
  while (!decoder_.HasKey()) {
    if (!terminal_.InUse()) return false;
    const std::uint64_t now = NowMilliseconds();
    decoder_.Expire(now);
    if (decoder_.HasKey()) break;
    // The rest of a sequence may be on its way; a lone Escape is the key.
    const std::optional<std::uint64_t> deadline = decoder_.SequenceDeadline();
    const std::optional<char> byte =
        terminal_.ReadByte(deadline ? MillisecondsFrom(now, *deadline) : 0);
    if (byte) {
      Decode(std::string_view(&*byte, 1));
    } else if (!decoder_.AwaitingMore()) {
      return false;
    } else if (terminal_.InputDescriptor() < 0) {
      decoder_.Settle();  // the line is gone: nothing more will come
    }
  }
  return true;
}

void PosixPlatform::TakeRestOfPaste() {
  const std::uint64_t limit = NowMilliseconds() + kPasteEndWaitMilliseconds;
  for (;;) {
    const std::uint64_t now = NowMilliseconds();
    decoder_.Expire(now);
    if (!decoder_.InPaste() || now >= limit) return;
    if (terminal_.InputDescriptor() < 0 && !terminal_.KeptInput()) return;
    const std::optional<char> byte =
        terminal_.ReadByte(MillisecondsFrom(now, std::min(limit, *decoder_.PasteDeadline())));
    if (byte) Decode(std::string_view(&*byte, 1));
  }
}

std::string PosixPlatform::TakeUnusedInput() {
  // Bytes read from the queue go back by typing them; where the system
  // refuses that, the queue is left as it is.
  const bool queueToo = terminal_.QueueHoldsInput() && TypingAllowedHere();
  Decode(terminal_.TakeArrivedInput(queueToo));
  TakeRestOfPaste();
  return terminal_.TakeUnusedInput(decoder_.TakeUnread());
}

std::string PosixPlatform::TakeLateInput() {
  if (!terminal_.TakeBackForInput()) return {};
  std::string late = TakeUnusedInput();
  terminal_.GiveBack();
  return late;
}

bool PosixPlatform::InputWaiting() {
  if (!InputIsConsole()) {
    if (inputUnreadable_) return false;
    pollfd entry{STDIN_FILENO, POLLIN, 0};
    return poll(&entry, 1, 0) != 0;  // an error, too, ends the pause: the read will tell
  }
  return DecodeUntilKey();
}

std::optional<KeyPress> PosixPlatform::TakeKey() {
  TakeOwedSleep();
  if (TakeQuietAfterPause() && WaitSeesAllInput(terminal_.InputDescriptor())) return std::nullopt;
  if (!DecodeUntilKey()) return std::nullopt;
  return decoder_.Next();
}

void PosixPlatform::DiscardKeyboard() {
  TakeOwedSleep();
  terminal_.DiscardInput();
  decoder_.Clear();
}

KeyPress PosixPlatform::AwaitKey() {
  TakeOwedSleep();
  for (;;) {
    if (DecodeUntilKey()) return *decoder_.Next();
    // Without a terminal of its own nobody can answer; waiting would never end.
    const int fd = terminal_.InputDescriptor();
    if (fd < 0) return kEnterKey;
    if (WaitForInputOrEvent(fd, std::nullopt) == WakeReason::kTerminalEvent) Paint();
  }
}

// Keys come only from a terminal of the program's own, in the foreground.
bool PosixPlatform::KeyCanBeAwaited() { return terminal_.InputDescriptor() >= 0; }

// Keys stored for the next reader replace those the terminal was decoding.
void PosixPlatform::ReplaceTypeAhead(std::span<const KeyCell> cells) {
  TakeOwedSleep();
  decoder_.Clear();
  RealPc::ReplaceTypeAhead(cells);
}

// --- Files ------------------------------------------------------------------------

bool PosixPlatform::ListDirectory(const std::string& path,
                                  const std::function<bool(std::string_view name)>& visit) {
  TakeOwedSleep();
  return PosixListDirectory(path, visit, &shortages_);
}

PathStatus PosixPlatform::StatusOf(const std::string& path) {
  TakeOwedSleep();
  return PosixPathStatus(path, mounts_, &workingDirectory_, &shortages_);
}

FileTime PosixPlatform::FileClock() {
  TakeOwedSleep();
  return PosixFileClock();
}

void PosixPlatform::ExpectArrival(const ArrivalPlaces& where) {
  if (arrivals_.Expect(where)) arrivalPacing_.Arrived();
}

// --- Host settings -------------------------------------------------------------------

std::optional<std::string> PosixPlatform::HostSetting(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// --- Standard handles ----------------------------------------------------------------

int PosixPlatform::TakeInputByte() {
  TakeOwedSleep();
  if (TakeQuietAfterPause() || inputUnreadable_) return kNoInputWaiting;
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return kNoInputWaiting;
  if (ready < 0 || (entry.revents & POLLNVAL) != 0) return kEndOfInput;
  unsigned char byte = 0;
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return kNoInputWaiting;
    // Opened for writing only, as nohup leaves it: no byte will ever come,
    // and no end either.
    if (count < 0 && errno == EBADF) {
      inputUnreadable_ = true;
      return kNoInputWaiting;
    }
    return kEndOfInput;
  }
}

// Standard output joins the screen image only while the terminal shows it.
bool PosixPlatform::ScreenShown() { return painter_ && terminal_.InUse(); }

std::optional<std::string> PosixPlatform::WriteStandardOutput(std::string_view bytes) {
  TakeOwedSleep();
  const int failure = WriteAll(STDOUT_FILENO, bytes);
  if (failure == 0) return std::nullopt;
  return std::string(std::strerror(failure));
}

void PosixPlatform::RingBell() {
  TakeOwedSleep();
  terminal_.Write("\a");
}

FileNaming PosixPlatform::Naming() { return {.textsAreCodePage437 = TailIsCodePage437()}; }

// --- Ending ----------------------------------------------------------------------------

void PosixPlatform::EndRun(int code) {
  TakeOwedSleep();
  // Keys the program did not use are the shell's; a late answer to the
  // cursor question is nobody's, and neither is any part of a paste.
  TakeRestOfPaste();
  terminal_.AwaitLateCursorReport(decoder_.CursorReports());
  std::string unused = TakeUnusedInput();
  const bool ours = terminal_.InUse();
  // A line told on the terminal goes below the window, as a signal's end leaves the cursor.
  if (AnythingToTell() && ScreenShown() && isatty(STDERR_FILENO) == 1) {
    terminal_.Write(RescueCursorMove());
  }
  terminal_.GiveBack();
  TellWhatWaited();
  WriteAskedScreenDump(*this, Image());
  const auto endOpenLine = [this] { EndOpenLine(); };
  // A paste that began while the end was prepared is taken whole as well,
  // before the queue is discarded or the command runs.
  const auto takeLateInput = [this, &unused] { unused += TakeLateInput(); };
  const PosixDelivery delivery = DeliverToTerminal(
      AskedDeliveryMode(*this), TypeAhead(), TailIsCodePage437(),
      ours ? terminal_.Descriptor() : -1, STDERR_FILENO, endOpenLine, takeLateInput);
  if (!delivery.typed) terminal_.ReturnInput(unused);
  // A signal passed on to the command ends the program as it would have.
  if (delivery.signal != 0) std::exit(128 + delivery.signal);
  EndProcess(code);
}

std::unique_ptr<Platform> MakeHostPlatform(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  return std::make_unique<PosixPlatform>(argc, argv);
}

}  // namespace tolvar
