#include "platform/posix/terminal_cursor_report.h"

namespace tolvar {
namespace {

// The longest number an answer holds: five digits, a terminal of 99999 rows.
constexpr std::size_t kLongestNumber = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal number that ends just before `end`, moving `end` to its
// first digit; 0 when there is none, or it is too long.
int NumberEndingAt(std::string_view bytes, std::size_t& end) {
  std::size_t start = end;
  while (start > 0 && IsDigit(bytes[start - 1]) && end - start < kLongestNumber + 1) --start;
  if (start == end || end - start > kLongestNumber) return 0;
  int number = 0;
  for (std::size_t i = start; i < end; ++i) number = number * 10 + (bytes[i] - '0');
  end = start;
  return number;
}

// The answer that `bytes` end with: its position and length.
std::optional<CursorPosition> ReportAtEnd(std::string_view bytes, std::size_t& length) {
  if (bytes.empty() || bytes.back() != 'R') return std::nullopt;
  std::size_t at = bytes.size() - 1;
  CursorPosition position;
  position.column = NumberEndingAt(bytes, at);
  if (position.column < 1 || at == 0 || bytes[at - 1] != ';') return std::nullopt;
  --at;
  position.row = NumberEndingAt(bytes, at);
  if (position.row < 1 || at < 2 || bytes[at - 1] != '[' || bytes[at - 2] != '\x1b') {
    return std::nullopt;
  }
  length = bytes.size() - (at - 2);
  return position;
}

}  // namespace

std::optional<CursorPosition> TakeCursorReport(std::string& bytes) {
  for (std::size_t end = bytes.find('R'); end != std::string::npos;
       end = bytes.find('R', end + 1)) {
    std::size_t length = 0;
    const std::optional<CursorPosition> position =
        ReportAtEnd(std::string_view(bytes).substr(0, end + 1), length);
    if (!position) continue;
    bytes.erase(end + 1 - length, length);
    return position;
  }
  return std::nullopt;
}

std::size_t CursorReportLengthAtEnd(std::string_view bytes) noexcept {
  std::size_t length = 0;
  return ReportAtEnd(bytes, length) ? length : 0;
}

}  // namespace tolvar
