/*
 * Plays a PC in memory: screen segment, BIOS data, ports, clock, disk and input, with counters a
 * test can read. Time stands still until a wait, a sleep or Advance moves it, and scheduled events
 * fire on the way, pressing keys or bringing files. Keys travel through a ring in the BIOS data,
 * where scripted presses, reads and waits meet. Many calls use up an operation budget, so a loop
 * that never ends throws SimulatedHang. Terminate leaves by throwing SimulatedExit, which
 * RunToExit turns into a status.
 */
#include "platform/simulated/simulated_pc.h"

#include <algorithm>

#include "platform/console_device.h"
#include "platform/tick_arithmetic.h"
#include "platform/told_failure.h"

namespace tolvar {
namespace {

// The keyboard ring: 16 two-byte cells from kBufferStart up to, not including, kBufferEnd. The
// words at kHead and kTail hold offsets of cells; equal offsets mean an empty ring.
constexpr std::uint16_t kBufferStart = 0x1E;
constexpr std::uint16_t kBufferEnd = 0x3E;
constexpr std::uint16_t kHead = 0x1A;
constexpr std::uint16_t kTail = 0x1C;

constexpr std::int64_t kHundredthsPerDay = 8'640'000;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last.
  y -= m <= 2;
  // Negative years need rounding down, which plain division does not do: -1 must fall in era -1,
  // not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March hold 153 days. For 1 May the month index is 2, (153 * 2 + 2) / 5 is 61,
  // the days of March and April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant shifts the count from 0000-03-01 so that 1970-01-01 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out leap days before dividing by 365. On the era's last day, 146096, they
  // leave 145999, hence year 399; without the last term it would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + static_cast<int>(era * 400) + (m <= 2);
}

std::int64_t ToHundredths(const WallTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kHundredthsPerDay +
         ((t.hour * 60LL + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

WallTime FromHundredths(std::int64_t total) {
  WallTime t;
  std::int64_t days = total / kHundredthsPerDay;
  std::int64_t rest = total % kHundredthsPerDay;
  // Division rounds toward zero, so a moment before 1970 leaves a negative rest. A total of -1
  // becomes day -1 and 8'639'999 hundredths, 23:59:59.99 on 1969-12-31.
  if (rest < 0) {
    rest += kHundredthsPerDay;
    --days;
  }
  CivilFromDays(days, t.year, t.month, t.day);
  t.hundredths = static_cast<int>(rest % 100);
  rest /= 100;
  t.second = static_cast<int>(rest % 60);
  rest /= 60;
  t.minute = static_cast<int>(rest % 60);
  t.hour = static_cast<int>(rest / 60);
  return t;
}

}  // namespace

SimulatedPc::SimulatedPc() {
  biosData[kControllerPortByte] = 0xD4;
  // Both offsets must lie inside the ring before the first key is stored or read.
  SetBiosWord(kHead, kBufferStart);
  SetBiosWord(kTail, kBufferStart);
}

// --- Inspection ------------------------------------------------------------------

std::uint8_t SimulatedPc::CharAt(int row, int column) const {
  // A cell takes two bytes, character then attribute. In 80 columns, row 2 column 1 is at offset
  // 160. The cast wraps offsets within the 64 KiB segment.
  return segment[static_cast<std::uint16_t>(((row - 1) * videoColumns + (column - 1)) * 2)];
}

std::uint8_t SimulatedPc::AttributeAt(int row, int column) const {
  return segment[static_cast<std::uint16_t>(((row - 1) * videoColumns + (column - 1)) * 2 + 1)];
}

std::string SimulatedPc::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= videoColumns; ++column) {
    text.push_back(static_cast<char>(CharAt(row, column)));
  }
  return text;
}

std::uint16_t SimulatedPc::BiosWord(std::uint16_t offset) const {
  // Low byte first, and offsets wrap within 256 bytes.
  return static_cast<std::uint16_t>(biosData[offset & 0xFF] | biosData[(offset + 1) & 0xFF] << 8);
}

void SimulatedPc::SetBiosWord(std::uint16_t offset, std::uint16_t value) {
  biosData[offset & 0xFF] = static_cast<std::uint8_t>(value & 0xFF);
  biosData[(offset + 1) & 0xFF] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<KeyCell> SimulatedPc::WaitingKeys() const {
  std::vector<KeyCell> keys;
  std::uint16_t head = BiosWord(kHead);
  const std::uint16_t tail = BiosWord(kTail);
  // Looks without taking keys out. The guard ends the walk after one round of the ring even if the
  // tail holds an offset the head never reaches.
  for (int guard = 0; head != tail && guard < 16; ++guard) {
    keys.push_back(BiosWord(head));
    head = static_cast<std::uint16_t>(head + 2 == kBufferEnd ? kBufferStart : head + 2);
  }
  return keys;
}

// --- Clock and events --------------------------------------------------------------

std::uint64_t SimulatedPc::TickCount() const { return TickAtMicroseconds(now); }

// An event whose time has already come runs before this returns.
void SimulatedPc::ScheduleAt(std::uint64_t at, std::function<void()> action) {
  events_.emplace(at, std::move(action));
  RunDueEvents();
}

void SimulatedPc::RunDueEvents() {
  while (!events_.empty() && events_.begin()->first <= now) {
    // The event leaves the queue before it runs, because its action may schedule another and so
    // enter this loop again; left in place, it would run twice.
    auto action = std::move(events_.begin()->second);
    events_.erase(events_.begin());
    // Files the action makes are stamped with the event's time.
    disk.now = now;
    action();
  }
}

void SimulatedPc::Advance(std::uint64_t duration) {
  // Events fire in time order, each seeing the clock at its own moment.
  const std::uint64_t target = now + duration;
  while (!events_.empty() && events_.begin()->first <= target) {
    // The clock never steps back to an event that was overdue.
    now = std::max(now, events_.begin()->first);
    RunDueEvents();
  }
  now = target;
  disk.now = now;
}

void SimulatedPc::SetWallTime(const WallTime& time) {
  // Stores the difference between the wanted time and what the clock would show now. With a start
  // of 12:00 and 10 s gone, setting 15:00 stores 1'080'000 - 1'000 hundredths, and LocalTime reads
  // 15:00 at once. `now` itself does not move.
  wallOffsetHundredths_ =
      ToHundredths(time) - ToHundredths(wallStart) - static_cast<std::int64_t>(now / 10'000);
}

// A budget of n lets n operations through; the next one throws.
void SimulatedPc::Spend() {
  if (--operationBudget < 0) throw SimulatedHang();
}

// --- Keyboard scripting ----------------------------------------------------------------

void SimulatedPc::PressKey(KeyPress key) {
  const std::uint16_t tail = BiosWord(kTail);
  // The last cell, 0x3C, is followed by the first, 0x1E. One cell always stays free, since a tail
  // that caught up with the head would look like an empty ring; so 15 keys fit.
  const std::uint16_t next =
      static_cast<std::uint16_t>(tail + 2 == kBufferEnd ? kBufferStart : tail + 2);
  if (next == BiosWord(kHead)) return;  // buffer full: the BIOS beeps and drops it
  // Character in the low byte, scan code in the high one: Enter, 13 and 0x1C, is stored as 0x1C0D.
  SetBiosWord(tail, static_cast<std::uint16_t>(key.character | key.scan << 8));
  SetBiosWord(kTail, next);
}

void SimulatedPc::PressKeyAt(std::uint64_t at, KeyPress key) {
  ScheduleAt(at, [this, key] { PressKey(key); });
}

// --- Platform: screen and video ------------------------------------------------------------

std::uint8_t SimulatedPc::ReadScreen(std::uint16_t offset) { return segment[offset]; }

void SimulatedPc::WriteScreen(std::uint16_t offset, std::uint8_t value) {
  if (interruptDepth > 0) ++storesWithInterruptsDisabled;
  segment[offset] = value;
}

int SimulatedPc::VideoMode() { return videoMode; }
int SimulatedPc::VideoColumns() { return videoColumns; }
int SimulatedPc::VideoRows() { return videoRows; }

// Clears the whole segment, not just the visible part, and leaves videoColumns as it was.
void SimulatedPc::SetVideoMode(int mode) {
  modeSets.push_back(mode);
  videoMode = mode;
  videoRows = 25;
  segment.fill(0);
}

VideoAdapter SimulatedPc::Adapter() { return adapter; }
CursorPosition SimulatedPc::HardwareCursor() { return cursor; }
void SimulatedPc::SetHardwareCursor(CursorPosition position) { cursor = position; }
std::uint16_t SimulatedPc::CursorShape() { return cursorShape; }
void SimulatedPc::SetCursorShape(std::uint16_t shape) { cursorShape = shape; }

void SimulatedPc::ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  ++scrolls;
  const int rowBytes = videoColumns * 2;
  // Going downward, each row is copied before it is overwritten. Rows are 1-based, so `row *
  // rowBytes` is the start of the row below.
  for (int row = topRow; row < bottomRow; ++row) {
    for (int i = 0; i < rowBytes; ++i) {
      segment[static_cast<std::uint16_t>((row - 1) * rowBytes + i)] =
          segment[static_cast<std::uint16_t>(row * rowBytes + i)];
    }
  }
  for (int column = 0; column < videoColumns; ++column) {
    const auto offset = static_cast<std::uint16_t>((bottomRow - 1) * rowBytes + column * 2);
    segment[offset] = ' ';
    segment[static_cast<std::uint16_t>(offset + 1)] = fillAttribute;
  }
}

void SimulatedPc::SetBorder(int color) { borderColors.push_back(color); }

// --- Platform: probes ----------------------------------------------------------------------

std::uint8_t SimulatedPc::BiosByte(std::uint16_t offset) {
  // The tick byte comes from the clock, not from the stored bytes, and reading it uses up budget.
  if ((offset & 0xFF) == 0x6C) return TickByte();
  return biosData[offset & 0xFF];
}

std::uint8_t SimulatedPc::ReadPort(std::uint16_t port) {
  Spend();
  if (port == kMonochromeStatusPort) {
    ++monochromePortReads;
    // With herculesFlipAfterReads at 3, the first three reads give 0x00 and the later ones 0x80.
    // At 0 it never flips.
    const bool flipped = herculesFlipAfterReads > 0 && monochromePortReads > herculesFlipAfterReads;
    return flipped ? 0x80 : 0x00;
  }
  if (port == kColorStatusPort) {
    // Bit 0 alternates: in a retrace at every other read.
    return static_cast<std::uint8_t>(colorPortReads++ & 1);
  }
  return 0xFF;
}

DisplayCombination SimulatedPc::ReadDisplayCombination() {
  ++probeCalls;
  return displayCombination;
}

EgaInformation SimulatedPc::ReadEgaInformation() {
  ++probeCalls;
  return egaInformation;
}

// --- Arrivals ------------------------------------------------------------------

void SimulatedPc::ArriveAt(std::uint64_t at, const std::string& path, std::function<void()> bring) {
  ScheduleAt(at, [this, path, bring = std::move(bring)] {
    if (bring) {
      bring();
    } else {
      disk.AddFile(path);
    }
    // Checked when the event fires, after the file is there, against the places expected at that
    // moment. The flag stays up until a wait for input clears it, so an arrival between two waits
    // ends the next one at once.
    if (Awaited(path)) arrived_ = true;
  });
}

bool SimulatedPc::Awaited(const std::string& path) const {
  if (!watchesArrivals || !expectedArrival) return false;
  const std::size_t cut = path.rfind('/');
  // Directories are compared as text, without following links, so the path must be spelled as the
  // expected place is.
  const std::string directory = cut == std::string::npos ? "" : path.substr(0, cut);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  for (const ArrivalPlaces::Place& place : expectedArrival->places) {
    if (place.directory == directory && expectedArrival->awaited(name)) return true;
  }
  return false;
}

void SimulatedPc::ExpectArrival(const ArrivalPlaces& where) {
  Spend();
  ++arrivalTells;
  // Replaces the places told before; they do not add up.
  expectedArrival = where;
}

// --- Platform: clock -------------------------------------------------------------------------

std::uint8_t SimulatedPc::TickByte() {
  Spend();
  return static_cast<std::uint8_t>(TickCount() & 0xFF);
}

std::uint64_t SimulatedPc::TargetBoundary(std::uint8_t seen, std::uint32_t changes) {
  Spend();  // the tick byte is read, to be compared with `seen`
  return MicrosecondsAtTick(PauseEndTick(TickCount(), seen, changes));
}

// Input does not cut this wait short, unlike WaitTickChangeOrInput. With no changes asked it only
// reads the tick, though the call is still counted.
std::uint8_t SimulatedPc::WaitTickChange(std::uint8_t seen, std::uint32_t changes) {
  tickWaits += changes;
  ++tickWaitCalls;
  if (changes == 0) return TickByte();
  // One jump to the boundary that starts the target tick; events on the way
  // still fire in time order.
  const std::uint64_t boundary = TargetBoundary(seen, changes);
  // The check also keeps the unsigned difference from wrapping when the boundary has passed.
  if (boundary > now) Advance(boundary - now);
  return TickByte();
}

bool SimulatedPc::InputWaiting() {
  // Redirected input that has ended counts as waiting, since a read would return the end at once,
  // unless the test keeps it open.
  if (!inputIsConsole) return inputPosition < input.size() || !inputStaysOpen;
  return BiosWord(kHead) != BiosWord(kTail);
}

std::uint8_t SimulatedPc::WaitTickChangeOrInput(std::uint8_t seen, std::uint32_t changes) {
  tickWaits += changes;
  ++tickWaitCalls;
  if (changes == 0) return TickByte();
  const std::uint64_t boundary = TargetBoundary(seen, changes);
  // From event to event: the first that leaves input waiting, or brings an
  // awaited arrival, ends the wait.
  while (!InputWaiting() && !arrived_ && !events_.empty() && events_.begin()->first < boundary) {
    // An overdue event gets a step of 0, which still runs it.
    Advance(events_.begin()->first > now ? events_.begin()->first - now : 0);
  }
  // Input goes before an arrival: when both came, only inputWakes counts. An event exactly at the
  // boundary is left to the closing Advance and counts as no wake.
  if (InputWaiting()) {
    if (now < boundary) ++inputWakes;
  } else if (arrived_) {
    if (now < boundary) ++arrivalWakes;
  } else if (boundary > now) {
    Advance(boundary - now);
  }
  // Cleared whatever ended the wait, so one arrival does not wake two waits.
  arrived_ = false;
  return TickByte();
}

std::uint64_t SimulatedPc::Microseconds() {
  // Reading does not move the clock, so a loop polling for a later time ends by its budget.
  Spend();
  return now;
}

void SimulatedPc::SleepMicroseconds(std::uint64_t duration) {
  Spend();
  Advance(duration);
}

WallTime SimulatedPc::LocalTime() {
  Spend();
  return FromHundredths(ToHundredths(wallStart) + static_cast<std::int64_t>(now / 10'000) +
                        wallOffsetHundredths_);
}

// --- Platform: keyboard ------------------------------------------------------------------------

std::optional<KeyPress> SimulatedPc::ReadKeyboard() {
  Spend();
  const std::uint16_t head = BiosWord(kHead);
  if (head == BiosWord(kTail)) return std::nullopt;
  const std::uint16_t cell = BiosWord(head);
  // Only the head moves; the cell's bytes stay until a later key overwrites them.
  SetBiosWord(kHead, static_cast<std::uint16_t>(head + 2 == kBufferEnd ? kBufferStart : head + 2));
  return KeyPress{static_cast<std::uint8_t>(cell & 0xFF), static_cast<std::uint8_t>(cell >> 8)};
}

// Moves the head up to the tail, so keys pressed later still follow on in the ring.
void SimulatedPc::DiscardKeyboard() { SetBiosWord(kHead, BiosWord(kTail)); }

KeyPress SimulatedPc::WaitKeyboard() {
  ++keyWaits;
  // Jumps from event to event until one leaves a key. Events that press nothing still run, and the
  // clock moves with them.
  while (BiosWord(kHead) == BiosWord(kTail) && !events_.empty()) {
    Advance(events_.begin()->first > now ? events_.begin()->first - now : 0);
  }
  if (auto key = ReadKeyboard()) return *key;
  return KeyPress{13, 0x1C};  // nobody scripted a key: someone pressed Enter
}

std::size_t SimulatedPc::TypeAheadCapacity() { return kSimulatedTypeAheadKeys; }

void SimulatedPc::ReplaceTypeAhead(std::span<const KeyCell> cells) {
  // Cells beyond the capacity are dropped from the end. The ring restarts at its first cell, so
  // two cells put the tail at 0x22.
  const std::size_t count = std::min(cells.size(), kSimulatedTypeAheadKeys);
  SetBiosWord(kHead, kBufferStart);
  SetBiosWord(kTail, static_cast<std::uint16_t>(kBufferStart + 2 * count));
  for (std::size_t i = 0; i < count; ++i) {
    SetBiosWord(static_cast<std::uint16_t>(kBufferStart + 2 * i), cells[i]);
  }
}

// --- Platform: interrupts ----------------------------------------------------------------------

void SimulatedPc::DisableInterrupts() {
  ++interruptDepth;
  ++disableCount;
}

void SimulatedPc::EnableInterrupts() {
  // Calls nest, and an enable without a disable before it changes nothing.
  if (interruptDepth > 0) --interruptDepth;
}

// --- Platform: files
// ------------------------------------------------------------------------------

PathStatus SimulatedPc::StatusOf(const std::string& path) {
  Spend();
  // Brings the disk's clock level first, as `now` may have been set directly.
  disk.now = now;
  return disk.StatusOf(path);
}

bool SimulatedPc::ListDirectory(const std::string& path,
                                const std::function<bool(std::string_view name)>& visit) {
  Spend();
  disk.now = now;
  return disk.ListDirectory(path, visit);
}

FileTime SimulatedPc::FileClock() {
  disk.now = now;
  return disk.FileClock();
}

// --- Platform: host settings -------------------------------------------------------------

std::optional<std::string> SimulatedPc::HostSetting(const std::string& name) {
  const auto found = hostSettings.find(name);
  // A setting that is present but empty is still returned, apart from one that is absent.
  if (found == hostSettings.end()) return std::nullopt;
  return found->second;
}

// --- Platform: handles -------------------------------------------------------------------------

bool SimulatedPc::InputIsConsole() { return inputIsConsole; }
bool SimulatedPc::OutputIsConsole() { return outputIsConsole; }

int SimulatedPc::ReadInputByte() {
  Spend();
  // The cast keeps bytes from 0x80 up positive where char is signed.
  if (inputPosition < input.size()) return static_cast<std::uint8_t>(input[inputPosition++]);
  return inputStaysOpen ? kNoInputWaiting : kEndOfInput;
}

void SimulatedPc::WriteOutput(std::string_view bytes) {
  output.append(bytes);
  // Console output is kept as raw bytes and also carried out on the simulated screen.
  if (outputIsConsole) WriteThroughConsoleDevice(*this, bytes);
}
void SimulatedPc::Bell() { ++bells; }

bool SimulatedPc::BreakChecking() { return breakChecking; }
void SimulatedPc::SetBreakChecking(bool on) { breakChecking = on; }
std::string SimulatedPc::CommandLine() { return commandLine; }

bool SimulatedPc::MouseVectorSet() { return mouseVector; }
int SimulatedPc::ResetMouseDriver() { return mouseResetAnswer; }
void SimulatedPc::ShowMouseCursor() { ++mouseShows; }
void SimulatedPc::HideMouseCursor() { ++mouseHides; }

void SimulatedPc::InstallExitHook(const std::uint8_t* recordedLevel) {
  ++exitHookInstalls;
  // Keeps the pointer, not the level: Terminate reads it at the end, so it must stay valid until
  // then.
  exitHook = recordedLevel;
}

namespace {

// The simulated host's two ways to deliver, recorded on the machine.
class RecordedWays : public DeliveryWays {
 public:
  explicit RecordedWays(SimulatedPc& pc) : pc_(pc) {}
  DeliveryFacts Facts() override { return pc_.deliveryFacts; }
  std::string Type(std::string_view text) override {
    // An empty refusal means the typing worked; only then is the text recorded. Run treats its
    // failure text the same way.
    if (pc_.typingRefusal.empty()) pc_.typedTexts.emplace_back(text);
    return pc_.typingRefusal;
  }
  std::string Run(const std::string& command) override {
    if (pc_.runFailure.empty()) pc_.ranCommands.push_back(command);
    return pc_.runFailure;
  }
  void Tell(std::string_view line) override { pc_.toldLines.emplace_back(line); }

 private:
  SimulatedPc& pc_;
};

}  // namespace

void SimulatedPc::TellAtEnd(std::string_view message) {
  Spend();
  // Held back until Terminate, so a test sees nothing in toldLines before the program ends.
  toldAtEnd_.push_back(ToldLine(message));
}

void SimulatedPc::Terminate(int code) {
  // The held lines go in first, ahead of those the delivery tells.
  toldLines.insert(toldLines.end(), toldAtEnd_.begin(), toldAtEnd_.end());
  toldAtEnd_.clear();
  RecordedWays ways(*this);
  // Delivery gets a copy of the keys still waiting and comes before the exit, since the throw
  // below ends everything.
  DeliverKeys(AskedDeliveryMode(*this), WaitingKeys(), ways);
  // An installed hook's level wins over `code`, which is cut to its low byte: 256 becomes 0.
  exitStatus = exitHook != nullptr ? *exitHook : (code & 0xFF);
  throw SimulatedExit{*exitStatus};
}

int RunToExit([[maybe_unused]] SimulatedPc& pc, const std::function<void()>& body) {
  try {
    body();
  } catch (const SimulatedExit& exit) {
    return exit.status;
  }
  // The body returned without terminating. Exit statuses are 0 to 255, so -1 cannot be mistaken
  // for one.
  return -1;
}

}  // namespace tolvar
