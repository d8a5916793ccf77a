#include "platform/windows/console_arrival_watch.h"

#include "platform/windows/console_files.h"
#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

// A directory, or a file that came with its contents.
bool CameWhole(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA entry{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &entry)) return false;
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || entry.nFileSizeHigh != 0 ||
         entry.nFileSizeLow != 0;
}

bool SamePlaces(const std::vector<ArrivalPlaces::Place>& a,
                const std::vector<ArrivalPlaces::Place>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].directory != b[i].directory || a[i].status.device != b[i].status.device ||
        a[i].status.inode != b[i].status.inode) {
      return false;
    }
  }
  return true;
}

}  // namespace

ConsoleArrivalWatch::~ConsoleArrivalWatch() { Stop(); }

void ConsoleArrivalWatch::Stop() {
  if (directory_ != INVALID_HANDLE_VALUE) {
    CancelIoEx(directory_, &overlapped_);
    DWORD ignored = 0;
    GetOverlappedResult(directory_, &overlapped_, &ignored, TRUE);
    CloseHandle(directory_);
  }
  directory_ = INVALID_HANDLE_VALUE;
  if (event_ != nullptr) CloseHandle(event_);
  event_ = nullptr;
  broken_ = false;
}

bool ConsoleArrivalWatch::Expect(const ArrivalPlaces& where) {
  if (!broken_ && SamePlaces(where.places, told_)) return false;
  Stop();
  told_ = where.places;
  awaited_ = where.awaited;
  // The host's lookups ignore case: one spelling names the place.
  for (const ArrivalPlaces::Place& place : where.places) {
    if (place.status.timesShowEntryChanges) return Arm(place);
  }
  return false;
}

bool ConsoleArrivalWatch::Arm(const ArrivalPlaces::Place& place) {
  path_ = WindowsPathOf(place.directory);
  directory_ = CreateFileW(
      path_.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (directory_ == INVALID_HANDLE_VALUE || event_ == nullptr || !AskForChanges()) {
    Stop();
    return false;
  }
  // What changed between the test and the watch is no news: a test looks.
  const PathStatus now = ConsolePathStatus(place.directory);
  return now.inode != place.status.inode || now.device != place.status.device ||
         now.modified != place.status.modified || now.changed != place.status.changed;
}

bool ConsoleArrivalWatch::AskForChanges() {
  ResetEvent(event_);
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = event_;
  return ReadDirectoryChangesW(directory_, buffer_.data(), static_cast<DWORD>(buffer_.size()),
                               FALSE, kChanges, nullptr, &overlapped_, nullptr) != 0;
}

bool ConsoleArrivalWatch::Brings(const FILE_NOTIFY_INFORMATION& change) const {
  const std::string name =
      Utf8FromWide(std::wstring_view(change.FileName, change.FileNameLength / sizeof(WCHAR)));
  if (!awaited_(name)) return false;
  if (change.Action == FILE_ACTION_RENAMED_NEW_NAME) return true;
  return change.Action == FILE_ACTION_ADDED &&
         CameWhole(path_ + L"\\" + std::wstring(change.FileName, change.FileNameLength / 2));
}

bool ConsoleArrivalWatch::Take() {
  if (!Watching()) return false;
  DWORD length = 0;
  if (!GetOverlappedResult(directory_, &overlapped_, &length, FALSE)) {
    if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
    // The directory went (deleted, moved, its volume gone): a test tells
    // where the file would come now.
    broken_ = true;
    ResetEvent(event_);
    return true;
  }
  // Copied before asking again: the next changes go into the same buffer.
  alignas(DWORD) const std::array<char, 16384> changes = buffer_;
  if (!AskForChanges()) broken_ = true;
  if (length == 0 || broken_) return true;  // more than the buffer held: any may be it
  bool brings = false;
  for (DWORD at = 0;;) {
    const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes.data() + at);
    brings = brings || Brings(*change);
    if (change->NextEntryOffset == 0) return brings;
    at += change->NextEntryOffset;
  }
}

}  // namespace tolvar
