// A small program on the host platform for the end-to-end tests: it paints,
// reads keys, scrolls, stores keys for delivery and ends in each of the ways
// the real program can, so those host rules can be checked in a terminal
// before the whole program exists.
//
//   tolvar_probe frame          a double frame in 0x3E with the start cursor, normal end
//   tolvar_probe error          the frame, then the error stop
//   tolvar_probe wait PIDFILE   the frame, writes its pid, waits on the clock until killed
//   tolvar_probe keys           shows each key as character,scan until 'q'
//   tolvar_probe scroll         a marker on row 5, then rows 1-24 scroll up once
//   tolvar_probe inject TEXT    stores TEXT and a carriage return, ends with level 3
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"

namespace tolvar {
namespace {

void PutText(Platform& platform, int row, int column, std::string_view text,
             std::uint8_t attribute) {
  for (char c : text) {
    const auto offset = static_cast<std::uint16_t>(((row - 1) * 80 + (column - 1)) * 2);
    platform.WriteScreen(offset, static_cast<std::uint8_t>(c));
    platform.WriteScreen(static_cast<std::uint16_t>(offset + 1), attribute);
    ++column;
  }
}

void PutCell(Platform& platform, int row, int column, std::uint8_t code, std::uint8_t attribute) {
  PutText(platform, row, column, std::string(1, static_cast<char>(code)), attribute);
}

// Rows 5 to 10, columns 10 to 40, double lines, the start cursor written inside.
void DrawFrame(Platform& platform, CursorPosition start) {
  constexpr std::uint8_t kAttribute = 0x3E;
  for (int column = 11; column < 40; ++column) {
    PutCell(platform, 5, column, 205, kAttribute);
    PutCell(platform, 10, column, 205, kAttribute);
  }
  for (int row = 6; row < 10; ++row) {
    PutCell(platform, row, 10, 186, kAttribute);
    PutText(platform, row, 11, std::string(29, ' '), kAttribute);
    PutCell(platform, row, 40, 186, kAttribute);
  }
  PutCell(platform, 5, 10, 201, kAttribute);
  PutCell(platform, 5, 40, 187, kAttribute);
  PutCell(platform, 10, 10, 200, kAttribute);
  PutCell(platform, 10, 40, 188, kAttribute);
  PutText(platform, 7, 12,
          "cursor=" + std::to_string(start.row) + "," + std::to_string(start.column), kAttribute);
  platform.SetHardwareCursor({12, 1});
}

[[noreturn]] void WaitUntilKilled(Platform& platform, const char* pidFile) {
  std::uint8_t tick = platform.TickByte();
  if (std::FILE* file = std::fopen(pidFile, "w")) {
    std::fprintf(file, "%d\n", static_cast<int>(getpid()));
    std::fclose(file);
  }
  for (;;) tick = platform.WaitTickChange(tick, 1);
}

[[noreturn]] void ShowKeys(Platform& platform, Ending& ending) {
  std::string shown;
  PutText(platform, 14, 1, "keys:", 0x07);  // ready: the terminal is raw
  for (;;) {
    const KeyPress key = platform.WaitKeyboard();
    if (key.character == 'q') ending.NormalEnd();
    shown += std::to_string(key.character) + "," + std::to_string(key.scan) + " ";
    PutText(platform, 14, 1, "keys: " + shown, 0x07);
  }
}

[[noreturn]] void ScrollOnce(Platform& platform, Ending& ending) {
  PutText(platform, 5, 1, "MARK", 0x1F);
  platform.SleepMicroseconds(1);  // shown before the scroll
  platform.ScrollUp(1, 24, 0x07);
  platform.SetHardwareCursor({12, 1});
  ending.NormalEnd();
}

[[noreturn]] void Inject(Platform& platform, Ending& ending, std::string_view text) {
  std::vector<KeyCell> cells;
  for (char c : text) cells.push_back(static_cast<unsigned char>(c));
  cells.push_back(0x1C0D);
  platform.ReplaceTypeAhead(cells);
  static const std::uint8_t kLevel = 3;
  platform.InstallExitHook(&kLevel);
  ending.NormalEnd();
}

}  // namespace
}  // namespace tolvar

int main(int argc, char** argv) {
  using namespace tolvar;
  PosixPlatform platform(argc, argv);
  Ending ending(platform);
  ErrorStop errors(platform, ending);
  const std::string_view mode = argc > 1 ? argv[1] : "frame";
  const CursorPosition start = platform.HardwareCursor();
  if (mode == "keys") ShowKeys(platform, ending);
  if (mode == "scroll") ScrollOnce(platform, ending);
  if (mode == "inject" && argc > 2) Inject(platform, ending, argv[2]);
  DrawFrame(platform, start);
  if (mode == "error") errors.Stop(ErrorNumber::kIllegalFunctionCall);
  if (mode == "wait" && argc > 2) WaitUntilKilled(platform, argv[2]);
  ending.NormalEnd();
}
