#include "platform/windows/console_modes.h"

#include <atomic>

namespace tolvar {
namespace {

// What the control handler, which runs on a thread of its own, must reach
// to give the console back.
struct SavedMode {
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  std::atomic<bool> taken{false};
};
SavedMode savedMode;

void PutModeBack() {
  if (savedMode.taken.exchange(false)) SetConsoleMode(savedMode.input, savedMode.mode);
}

BOOL WINAPI GiveBackOnControlEvent(DWORD) {
  PutModeBack();
  return FALSE;  // the system's own handler ends the process
}

}  // namespace

ConsoleModes::ConsoleModes(HANDLE input) {
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
  savedMode.input = input;
  savedMode.mode = mode;
  SetConsoleCtrlHandler(GiveBackOnControlEvent, TRUE);
  savedMode.taken = true;
  const DWORD keysAsRecords = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                              ENABLE_QUICK_EDIT_MODE | ENABLE_VIRTUAL_TERMINAL_INPUT;
  SetConsoleMode(input, (mode & ~keysAsRecords) | ENABLE_EXTENDED_FLAGS);
}

void ConsoleModes::GiveBack() { PutModeBack(); }

}  // namespace tolvar
