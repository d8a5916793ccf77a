#include "platform/windows/console_files.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

// A link's own attributes tell nothing of what it points at: open it, which
// follows it, and ask the file itself.
EntryKind KindBehindLink(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return EntryKind::kNone;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known) return EntryKind::kNone;
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::kDirectory
                                                                        : EntryKind::kFile;
}

}  // namespace

std::wstring WindowsPathOf(const std::string& path) {
  if (path.empty()) return L".";
  std::wstring wide = WideFromUtf8(path);
  for (wchar_t& character : wide) {
    if (character == L'/') character = L'\\';
  }
  return wide;
}

EntryKind ConsolePathKind(const std::string& path) {
  const std::wstring native = WindowsPathOf(path);
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kNone;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return KindBehindLink(native);
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::kDirectory : EntryKind::kFile;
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
