// PrintText when standard output is not the console: the bytes go out as
// they are, every line end as carriage return and line feed, and nothing
// wraps; only the new-line-first rule still counts columns.
#include <string>
#include <utility>

#include "runtime/console.h"

namespace tolvar {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void Console::PrintToOutput(std::string_view bytes) {
  // Kept from one call to the next, so a line of the usual length is
  // built without asking for memory again.
  std::string& out = outputBytes_;
  out.clear();
  // The column is the count of characters written since the last line end,
  // so the room is one more than on the screen; scripts that parse the log
  // rely on exactly this rule. Column 1 keeps its text on the line, and so
  // does a line still empty: a line end there would only add an empty line.
  const int room = width_ - outputColumn_ + 1;
  if (std::cmp_greater(bytes.size(), room) && outputColumn_ > 1) {
    out += kLineEnd;
    outputColumn_ = 0;
  }
  for (const char byte : bytes) {
    if (byte == kLineFeed || byte == kCarriageReturn) {
      out += kLineEnd;
      outputColumn_ = 0;
    } else {
      out += byte;
      ++outputColumn_;
    }
  }
  platform_.WriteOutput(out);
}

}  // namespace tolvar
