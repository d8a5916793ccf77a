#include "platform/posix/terminal_cursor_report.h"

#include <cctype>

namespace tolvar {
namespace {

// Reads a decimal number at `at`; false when there is none.
bool ReadNumber(const std::string& bytes, std::size_t& at, int& number) {
  const std::size_t start = at;
  number = 0;
  while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) &&
         at - start < 5) {
    number = number * 10 + (bytes[at] - '0');
    ++at;
  }
  return at > start;
}

}  // namespace

std::optional<CursorPosition> TakeCursorReport(std::string& bytes) {
  for (std::size_t start = bytes.find("\x1b["); start != std::string::npos;
       start = bytes.find("\x1b[", start + 1)) {
    std::size_t at = start + 2;
    CursorPosition position;
    if (!ReadNumber(bytes, at, position.row) || at >= bytes.size() || bytes[at] != ';') continue;
    ++at;
    if (!ReadNumber(bytes, at, position.column) || at >= bytes.size() || bytes[at] != 'R') {
      continue;
    }
    if (position.row < 1 || position.column < 1) continue;
    bytes.erase(start, at + 1 - start);
    return position;
  }
  return std::nullopt;
}

}  // namespace tolvar
