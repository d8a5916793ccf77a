// PrintText when standard output is not the console: the bytes go out as
// they are, every line end as carriage return and line feed, and nothing
// wraps; only the new-line-first rule still counts columns.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/console.h"

namespace tolvar {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::string_view kLineEnd = "\r\n";

// Where the first carriage return or line feed stands; the size when none
// does. Two library scans cost less than a loop over every byte of a line.
std::size_t LineEndAt(std::string_view bytes) {
  const std::size_t lineFeed = bytes.find(kLineFeed);
  const std::size_t carriageReturn = bytes.substr(0, lineFeed).find(kCarriageReturn);
  if (carriageReturn != std::string_view::npos) return carriageReturn;
  return lineFeed == std::string_view::npos ? bytes.size() : lineFeed;
}

}  // namespace

void Console::PrintToOutput(std::string_view bytes) {
  // The column is the count of characters written since the last line end,
  // so the room is one more than on the screen; scripts that parse the log
  // rely on exactly this rule. Column 1 keeps its text on the line, and so
  // does a line still empty: a line end there would only add an empty line.
  const int room = width_ - outputColumn_ + 1;
  const bool breakFirst = std::cmp_greater(bytes.size(), room) && outputColumn_ > 1;
  // The usual text (a status line) has nothing to add or change: it goes
  // out as it stands, with no copy.
  if (!breakFirst && LineEndAt(bytes) == bytes.size()) {
    outputColumn_ += static_cast<int>(bytes.size());
    platform_.WriteOutput(bytes);
    return;
  }
  // Kept from one call to the next, so a line of the usual length is
  // built without asking for memory again.
  std::string& out = outputBytes_;
  out.clear();
  if (breakFirst) {
    out += kLineEnd;
    outputColumn_ = 0;
  }
  // Runs between line ends go out whole; each carriage return or line feed
  // becomes a full line end.
  while (!bytes.empty()) {
    const std::size_t end = LineEndAt(bytes);
    out += bytes.substr(0, end);
    outputColumn_ += static_cast<int>(end);
    if (end == bytes.size()) break;
    out += kLineEnd;
    outputColumn_ = 0;
    bytes.remove_prefix(end + 1);
  }
  platform_.WriteOutput(out);
}

}  // namespace tolvar
