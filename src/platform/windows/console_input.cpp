#include "platform/windows/console_input.h"

#include <vector>

#include "platform/windows/console_keys.h"

namespace tolvar {
namespace {

std::optional<KeyPress> KeyOfRecord(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return std::nullopt;
  return PcKeyOf(record.Event.KeyEvent);
}

}  // namespace

std::optional<INPUT_RECORD> ConsoleInput::PeekRecord() {
  INPUT_RECORD record{};
  DWORD count = 0;
  if (!Present() || !PeekConsoleInputW(handle_, &record, 1, &count) || count == 0) {
    return std::nullopt;
  }
  return record;
}

std::optional<KeyPress> ConsoleInput::TakeKey() {
  while (PeekRecord()) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!ReadConsoleInputW(handle_, &record, 1, &count) || count == 0) return std::nullopt;
    if (const std::optional<KeyPress> key = KeyOfRecord(record)) return key;
  }
  return std::nullopt;
}

bool ConsoleInput::KeyWaiting() {
  while (const std::optional<INPUT_RECORD> record = PeekRecord()) {
    if (KeyOfRecord(*record)) return true;
    INPUT_RECORD dropped{};
    DWORD count = 0;
    if (!ReadConsoleInputW(handle_, &dropped, 1, &count)) return false;
  }
  return false;
}

bool ConsoleInput::WaitForKey(DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (KeyWaiting()) return true;
    const ULONGLONG now = GetTickCount64();
    if (!Present() || now >= deadline) return false;
    if (WaitForSingleObject(handle_, static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0) {
      return KeyWaiting();
    }
  }
}

void ConsoleInput::Discard() {
  if (Present()) FlushConsoleInputBuffer(handle_);
}

bool ConsoleInput::SharedWithAnotherProgram() const {
  if (!Present()) return false;
  // The count comes back whole even when the list does not fit.
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) > 1;
}

bool ConsoleInput::Type(std::span<const KeyCell> cells) {
  if (!Present()) return false;
  std::vector<INPUT_RECORD> records;
  AppendTypedRecords(cells, records);
  FlushConsoleInputBuffer(handle_);
  DWORD written = 0;
  const auto count = static_cast<DWORD>(records.size());
  if (WriteConsoleInputW(handle_, records.data(), count, &written) && written == count) return true;
  FlushConsoleInputBuffer(handle_);  // half a command would run as another one
  return false;
}

}  // namespace tolvar
