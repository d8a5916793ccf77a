#include "platform/windows/console_platform.h"

#include <algorithm>
#include <string>

#include "platform/host.h"
#include "platform/key_delivery.h"
#include "platform/screen_dump.h"
#include "platform/screen_rows.h"
#include "platform/tick_arithmetic.h"
#include "platform/windows/command_line.h"
#include "platform/windows/console_clock.h"
#include "platform/windows/console_delivery.h"
#include "platform/windows/console_files.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

constexpr KeyPress kEnterKey{13, 0};

HANDLE StandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

bool IsConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The console's own buffers, as /dev/tty is a terminal's: present whatever
// the standard handles were redirected to.
HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// 0 when every byte went out, otherwise the reason (GetLastError) they did not.
DWORD WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

// One byte of a redirected standard input: a pipe is asked first whether a
// byte waits, so a key check never waits; a file or device answers at once.
// A pipe that cannot be asked (Wine's pipes from the Unix side) reads as
// one that holds nothing yet: the wait goes on rather than ending early.
int ReadStandardInputByte(HANDLE input) {
  if (input == INVALID_HANDLE_VALUE) return kEndOfInput;
  if (GetFileType(input) == FILE_TYPE_PIPE) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? kEndOfInput
                                                                     : kNoInputWaiting;
    }
    if (waiting == 0) return kNoInputWaiting;
  }
  unsigned char byte = 0;
  DWORD count = 0;
  if (!ReadFile(input, &byte, 1, &count, nullptr) || count == 0) return kEndOfInput;
  return byte;
}

// Whether a read of the redirected standard input would answer at once: a
// byte or the end waits. A file or device always answers; a pipe that
// cannot be asked (Wine's, again) is taken as holding nothing.
bool RedirectedInputWaiting(HANDLE input) {
  if (input == INVALID_HANDLE_VALUE || GetFileType(input) != FILE_TYPE_PIPE) return true;
  DWORD waiting = 0;
  if (PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) return waiting > 0;
  const DWORD error = GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
}

// Anonymous pipes give nothing to wait on, so a pause over one looks again
// this often; the console input and everything else are waited on in one wait.
constexpr std::uint64_t kPipeLookNanoseconds = 50'000'000;

bool CanAskPipe(HANDLE input) {
  if (input == INVALID_HANDLE_VALUE || GetFileType(input) != FILE_TYPE_PIPE) return false;
  DWORD waiting = 0;
  return PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) != 0;
}

}  // namespace

WindowsConsolePlatform::WindowsConsolePlatform(std::string commandLine, HANDLE consoleInput,
                                               HANDLE consoleOutput)
    : RealPc(std::move(commandLine), IsConsoleHandle(StandardHandle(STD_INPUT_HANDLE)),
             IsConsoleHandle(StandardHandle(STD_OUTPUT_HANDLE))),
      input_(consoleInput),
      // Keys come from the console only when standard input is the console;
      // otherwise its modes stay as they are, and Ctrl-C there still stops
      // the program.
      modes_(InputIsConsole() ? consoleInput : INVALID_HANDLE_VALUE),
      screen_(consoleOutput) {
  if (screen_.Present()) RealPc::SetHardwareCursor(screen_.StartCursor());
}

void WindowsConsolePlatform::Paint() { screen_.Paint(Image(), HardwareCursor()); }

// --- Screen and video ------------------------------------------------------------

void WindowsConsolePlatform::ScrollShown(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  screen_.ScrollUp(topRow, bottomRow, fillAttribute);
}

// --- Clock ------------------------------------------------------------------------

std::uint64_t WindowsConsolePlatform::ClockNanoseconds() { return CounterNanoseconds(); }

std::uint8_t WindowsConsolePlatform::AwaitTickChange(std::uint8_t seen, std::uint32_t changes) {
  SleepUntilCounterNanoseconds(NanosecondsAtTick(PauseEnd(seen, changes)));
  return TickByte();
}

bool WindowsConsolePlatform::InputWaiting() {
  if (InputIsConsole()) return input_.KeyWaiting();
  return RedirectedInputWaiting(StandardHandle(STD_INPUT_HANDLE));
}

std::uint8_t WindowsConsolePlatform::AwaitTickChangeOrInput(std::uint8_t seen,
                                                            std::uint32_t changes) {
  const std::uint64_t deadline = NanosecondsAtTick(PauseEnd(seen, changes));
  for (std::uint64_t now = CounterNanoseconds(); now < deadline && !InputWaiting();
       now = CounterNanoseconds()) {
    std::uint64_t until = deadline;
    HANDLE news = nullptr;
    if (arrivals_.Watching()) {
      const ArrivalPacing::Step step = arrivalPacing_.Next(now);
      if (step.endPause) break;
      if (step.watch) news = arrivals_.Event();
      if (step.lookAgainAt) until = std::min(until, *step.lookAgainAt);
    }
    SleepForInputOrNews(now, until, news);
    if (news != nullptr && WaitForSingleObject(news, 0) == WAIT_OBJECT_0) {
      if (arrivals_.Take()) {
        arrivalPacing_.Arrived();
      } else {
        arrivalPacing_.ReadNothing(CounterNanoseconds());
      }
    }
  }
  return TickByte();
}

void WindowsConsolePlatform::SleepForInputOrNews(std::uint64_t now, std::uint64_t until,
                                                 HANDLE news) {
  const std::uint64_t rest = until - now;
  const auto milliseconds = [](std::uint64_t nanoseconds) {
    return static_cast<DWORD>((nanoseconds + 999'999) / 1'000'000);
  };
  if (InputIsConsole() && input_.Present()) {
    input_.WaitForKey(milliseconds(rest), news);
    return;
  }
  // A pipe is looked at now and then; a file or a device has nothing to wait for.
  const bool pipe = !InputIsConsole() && CanAskPipe(StandardHandle(STD_INPUT_HANDLE));
  const std::uint64_t wake = pipe ? now + std::min(rest, kPipeLookNanoseconds) : until;
  if (news == nullptr) {
    SleepUntilCounterNanoseconds(wake);
  } else {
    WaitForSingleObject(news, milliseconds(wake - now));
  }
}

void WindowsConsolePlatform::SleepFor(std::uint64_t microseconds) {
  SleepUntilCounterNanoseconds(CounterNanoseconds() + microseconds * 1000);
}

WallTime WindowsConsolePlatform::LocalTime() { return LocalWallTime(); }

// --- Keyboard ---------------------------------------------------------------------

std::optional<KeyPress> WindowsConsolePlatform::TakeKey() { return input_.TakeKey(); }

void WindowsConsolePlatform::DiscardKeyboard() { input_.Discard(); }

KeyPress WindowsConsolePlatform::AwaitKey() {
  // Without a console nobody can answer; waiting would never end.
  if (!input_.Present()) return kEnterKey;
  for (;;) {
    if (const std::optional<KeyPress> key = input_.TakeKey()) return *key;
    if (WaitForSingleObject(input_.Handle(), INFINITE) != WAIT_OBJECT_0) return kEnterKey;
  }
}

// A console of the program's own answers keys, whoever else shares it.
bool WindowsConsolePlatform::KeyCanBeAwaited() { return input_.Present(); }

// --- Files ------------------------------------------------------------------------

FileNaming WindowsConsolePlatform::Naming() {
  return {.drivesAndShares = true, .caseBlind = true, .textsAreCodePage437 = TailIsCodePage437()};
}

bool WindowsConsolePlatform::ListDirectory(
    const std::string& path, const std::function<bool(std::string_view name)>& visit) {
  return ConsoleListDirectory(path, visit);
}

PathStatus WindowsConsolePlatform::StatusOf(const std::string& path) {
  return ConsolePathStatus(path);
}

FileTime WindowsConsolePlatform::FileClock() { return ConsoleFileClock(); }

void WindowsConsolePlatform::ExpectArrival(const ArrivalPlaces& where) {
  if (arrivals_.Expect(where)) arrivalPacing_.Arrived();
}

// --- Host settings: the environment ---------------------------------------------------

std::optional<std::string> WindowsConsolePlatform::HostSetting(const std::string& name) {
  const std::wstring wideName = WideFromUtf8(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (length >= size) return std::nullopt;  // changed meanwhile; not a setting to trust
  value.resize(length);
  return Utf8FromWide(value);
}

// --- Standard handles ----------------------------------------------------------------

int WindowsConsolePlatform::TakeInputByte() {
  return ReadStandardInputByte(StandardHandle(STD_INPUT_HANDLE));
}

// Standard output joins the screen image whenever the console is there.
bool WindowsConsolePlatform::ScreenShown() { return screen_.Present(); }

std::optional<std::string> WindowsConsolePlatform::WriteStandardOutput(std::string_view bytes) {
  const DWORD failure = WriteAll(StandardHandle(STD_OUTPUT_HANDLE), bytes);
  if (failure == 0) return std::nullopt;
  return SystemErrorText(failure);
}

void WindowsConsolePlatform::RingBell() { MessageBeep(MB_OK); }

// --- Ending ----------------------------------------------------------------------------

// A line told on the console goes below the window, not into it.
void WindowsConsolePlatform::PlaceCursorForTheEnd() {
  if (AnythingToTell() && screen_.Present() &&
      GetFileType(StandardHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR) {
    SetHardwareCursor({std::min(WrittenRowsOf(Image()).lowest + 1, kImageRows), 1});
  }
}

void WindowsConsolePlatform::EndRun(int code) {
  modes_.GiveBack();
  TellWhatWaited();
  WriteAskedScreenDump(*this, Image());
  const auto endOpenLine = [this] { EndOpenLine(); };
  DeliverToConsole(AskedDeliveryMode(*this), TypeAhead(), TailIsCodePage437(), input_,
                   InputIsConsole(), endOpenLine);
  EndProcess(code);
}

std::unique_ptr<Platform> MakeHostPlatform(int, char**) {
  return std::make_unique<WindowsConsolePlatform>(TailOfCommandLine(GetCommandLineW()),
                                                  OpenConsole(L"CONIN$"), OpenConsole(L"CONOUT$"));
}

}  // namespace tolvar
