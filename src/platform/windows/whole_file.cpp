#include "platform/whole_file.h"

#include <windows.h>

#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

// Names tried for the new file before giving up: each is taken only if no
// entry of that name exists.
constexpr int kNamesTried = 100;

// The directory part of a name, its separator or drive colon kept: empty
// for a name in the current directory.
std::wstring DirectoryPrefixOf(const std::wstring& name) {
  const std::size_t separator = name.find_last_of(L"\\/");
  if (separator != std::wstring::npos) return name.substr(0, separator + 1);
  if (name.size() >= 2 && name[1] == L':') return name.substr(0, 2);
  return {};
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return false;
    }
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// What the name stands for now, when it is there: a device (NUL, CON, a
// port) or a pipe cannot be replaced and takes the bytes as they come.
bool NamesDeviceOrPipe(const std::wstring& name) {
  const HANDLE present =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (present == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(present);
  CloseHandle(present);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

std::optional<std::string> WriteInPlace(const std::wstring& name, std::string_view contents) {
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemErrorText(GetLastError());
  const bool written = WriteAll(file, contents);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!written) return SystemErrorText(error);
  return std::nullopt;
}

HANDLE CreateNewFile(const std::wstring& directory, std::wstring& name) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^
                                  (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    name = directory + L"tolvar-" + std::to_wstring(seed + attempt * 7919ULL) + L".tmp";
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE ||
        (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)) {
      return file;
    }
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) return SystemErrorText(ERROR_PATH_NOT_FOUND);
  if (NamesDeviceOrPipe(name)) return WriteInPlace(name, contents);
  std::wstring temporary;
  const HANDLE file = CreateNewFile(DirectoryPrefixOf(name), temporary);
  if (file == INVALID_HANDLE_VALUE) return SystemErrorText(GetLastError());
  const bool written = WriteAll(file, contents) && FlushFileBuffers(file);
  DWORD error = GetLastError();
  CloseHandle(file);
  // A link named is replaced by the file, not followed.
  if (written && MoveFileExW(temporary.c_str(), name.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::nullopt;
  }
  if (written) error = GetLastError();
  DeleteFileW(temporary.c_str());
  return SystemErrorText(error);
}

}  // namespace tolvar
