#include "platform/windows/system_error_text.h"

#include "platform/windows/wide_text.h"

namespace tolvar {

std::string SystemErrorText(DWORD error) {
  wchar_t text[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text / sizeof text[0], nullptr);
  std::wstring line(text, length);
  // The message ends with a full stop and a line end; the caller ends the line.
  while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n' || line.back() == L' ' ||
                           line.back() == L'.')) {
    line.pop_back();
  }
  if (line.empty()) return "system error " + std::to_string(error);
  return Utf8FromWide(line);
}

}  // namespace tolvar
