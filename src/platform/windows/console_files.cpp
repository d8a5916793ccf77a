#include "platform/windows/console_files.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;  // of 100 ns
constexpr std::uint64_t kSecondsFrom1601To1970 = 11'644'473'600;

std::uint64_t Ticks(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}
std::uint64_t Ticks(const LARGE_INTEGER& time) { return static_cast<std::uint64_t>(time.QuadPart); }

std::uint64_t Join(DWORD high, DWORD low) { return static_cast<std::uint64_t>(high) << 32 | low; }

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A network path, or a drive Windows maps to one.
bool IsRemotePath(const std::wstring& path) {
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return true;  // unknown: trust no memory of it
  const std::wstring_view name(full, length);
  if (name.starts_with(L"\\\\")) return true;
  const wchar_t root[] = {name[0], L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_REMOTE;
}

// When the file cannot be opened even to read its attributes: what the
// directory entry tells, without an identity.
PathStatus StatusFromEntry(const std::wstring& native) {
  WIN32_FILE_ATTRIBUTE_DATA entry{};
  if (!GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &entry)) return {};
  // A link that cannot be opened leads nowhere.
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {};
  PathStatus status;
  status.kind = IsDirectory(entry.dwFileAttributes) ? EntryKind::kDirectory : EntryKind::kFile;
  status.size = Join(entry.nFileSizeHigh, entry.nFileSizeLow);
  status.modified = status.changed = FileTimeOf(Ticks(entry.ftLastWriteTime));
  // Nothing to know the volume by: timesShowEntryChanges and
  // uniqueIdentity stay false.
  return status;
}

}  // namespace

FileTime FileTimeOf(std::uint64_t hundredNanosecondsSince1601) {
  const auto seconds = static_cast<std::int64_t>(hundredNanosecondsSince1601 / kTicksPerSecond) -
                       static_cast<std::int64_t>(kSecondsFrom1601To1970);
  const auto rest = static_cast<std::int32_t>(hundredNanosecondsSince1601 % kTicksPerSecond * 100);
  return FileTime{seconds, rest};
}

bool VolumeTimesShowEntryChanges(std::wstring_view fileSystem, bool remote) {
  return !remote && (fileSystem == L"NTFS" || fileSystem == L"ReFS");
}

namespace {

// Asked at every look rather than kept by volume serial number: another
// volume may come under the same number (a swapped disk, a remount).
bool DirectoryTimesShowEntryChanges(HANDLE directory, const std::wstring& path) {
  wchar_t system[MAX_PATH + 1] = {};
  if (!GetVolumeInformationByHandleW(directory, nullptr, 0, nullptr, nullptr, nullptr, system,
                                     MAX_PATH + 1)) {
    return false;
  }
  return VolumeTimesShowEntryChanges(system, IsRemotePath(path));
}

}  // namespace

PathStatus ConsolePathStatus(const std::string& path) {
  const std::wstring native = WindowsPathOf(path);
  // Reading attributes alone opens even a file another program holds
  // without sharing; a link is followed to what it points at.
  const HANDLE file = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return StatusFromEntry(native);
  PathStatus status;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information)) {
    status.kind =
        IsDirectory(information.dwFileAttributes) ? EntryKind::kDirectory : EntryKind::kFile;
    status.device = information.dwVolumeSerialNumber;
    status.inode = Join(information.nFileIndexHigh, information.nFileIndexLow);
    status.size = Join(information.nFileSizeHigh, information.nFileSizeLow);
    status.modified = status.changed = FileTimeOf(Ticks(information.ftLastWriteTime));
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
      status.changed = FileTimeOf(Ticks(basic.ChangeTime));
    }
    status.timesShowEntryChanges =
        status.kind == EntryKind::kDirectory && DirectoryTimesShowEntryChanges(file, native);
    // NTFS and ReFS give each file an index of its own on the volume.
    status.uniqueIdentity = status.timesShowEntryChanges;
  }
  CloseHandle(file);
  return status;
}

FileTime ConsoleFileClock() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  return FileTimeOf(Ticks(now));
}

std::wstring WindowsPathOf(const std::string& path) {
  if (path.empty()) return L".";
  std::wstring wide = WideFromUtf8(path);
  for (wchar_t& character : wide) {
    if (character == L'/') character = L'\\';
  }
  return wide;
}

bool ConsoleListDirectory(const std::string& path,
                          const std::function<bool(std::string_view name)>& visit) {
  std::wstring pattern = WindowsPathOf(path);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!visit(Utf8FromWide(name))) break;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

}  // namespace tolvar
