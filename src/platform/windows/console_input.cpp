#include "platform/windows/console_input.h"

#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/command_interpreter.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/process_command_line.h"

namespace tolvar {
namespace {

std::optional<KeyPress> KeyOfRecord(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return std::nullopt;
  return PcKeyOf(record.Event.KeyEvent);
}

}  // namespace

// Looks without removing and without waiting; a missing console, a failed call and an empty queue
// all give none.
std::optional<INPUT_RECORD> ConsoleInput::PeekRecord() {
  INPUT_RECORD record{};
  DWORD count = 0;
  if (!Present() || !PeekConsoleInputW(handle_, &record, 1, &count) || count == 0) {
    return std::nullopt;
  }
  return record;
}

std::optional<KeyPress> ConsoleInput::TakeKey() {
  // ReadConsoleInputW blocks on an empty queue, so each read follows a successful peek.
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
    // The record at the front gives no key. Left there, it would hide a key behind it and keep the
    // handle signalled, so WaitForKey would spin.
    INPUT_RECORD dropped{};
    DWORD count = 0;
    if (!ReadConsoleInputW(handle_, &dropped, 1, &count)) return false;
  }
  return false;
}

bool ConsoleInput::WaitForKey(DWORD milliseconds, HANDLE alsoEndedBy) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  const HANDLE handles[2] = {handle_, alsoEndedBy};
  const DWORD count = alsoEndedBy != nullptr ? 2 : 1;
  for (;;) {
    if (KeyWaiting()) return true;
    const ULONGLONG now = GetTickCount64();
    if (!Present() || now >= deadline) return false;
    if (WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(deadline - now)) !=
        WAIT_OBJECT_0) {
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
  // The count includes this program, so more than 1 means company.
  return GetConsoleProcessList(processes, 2) > 1;
}

namespace {

struct ParentProcess {
  DWORD id = 0;
  std::wstring executable;
};

std::optional<ParentProcess> ParentOfThisProcess() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  const DWORD self = GetCurrentProcessId();
  std::optional<DWORD> parentId;
  std::vector<PROCESSENTRY32W> entries;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    // All entries are kept because the parent may be listed before this process, when its number
    // is not yet known.
    entries.push_back(entry);
    if (entry.th32ProcessID == self) parentId = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  // From here none means that no running process has the parent's number, as when the parent has
  // ended.
  if (!parentId) return std::nullopt;
  for (const PROCESSENTRY32W& candidate : entries) {
    if (candidate.th32ProcessID == *parentId) return ParentProcess{*parentId, candidate.szExeFile};
  }
  return std::nullopt;
}

bool AttachedToThisConsole(DWORD process) {
  std::vector<DWORD> processes(64);
  for (;;) {
    const DWORD count =
        GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size()));
    if (count == 0) return false;
    // A count above the buffer's size means that the list did not fit: with 100 processes and room
    // for 64, the buffer grows to 100 and the call is repeated. It loops because more may attach
    // in between.
    if (count <= processes.size()) {
      return std::find(processes.begin(), processes.begin() + count, process) !=
             processes.begin() + count;
    }
    processes.resize(count);
  }
}

}  // namespace

bool ConsoleInput::ParentInterpreterReads() const {
  if (!Present()) return false;
  const std::optional<ParentProcess> parent = ParentOfThisProcess();
  if (!parent) return false;
  return ReadsTheConsoleAfter({.executable = parent->executable,
                               .sharesThisConsole = AttachedToThisConsole(parent->id),
                               .commandLine = CommandLineOfProcess(parent->id)});
}

bool ConsoleInput::Type(std::span<const KeyCell> cells) {
  if (!Present()) return false;
  std::vector<INPUT_RECORD> records;
  AppendTypedRecords(cells, records);
  // Keys still queued would come before the typed ones and become part of the command.
  FlushConsoleInputBuffer(handle_);
  DWORD written = 0;
  const auto count = static_cast<DWORD>(records.size());
  if (WriteConsoleInputW(handle_, records.data(), count, &written) && written == count) return true;
  FlushConsoleInputBuffer(handle_);  // half a command would run as another one
  return false;
}

}  // namespace tolvar
