#include "platform/windows/command_line.h"

#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

bool IsBlank(wchar_t character) { return character == L' ' || character == L'\t'; }

// The program's name ends at the first blank; inside quotes blanks belong
// to it, as the C run-time reads the name.
std::size_t EndOfProgramName(std::wstring_view line) {
  bool quoted = false;
  std::size_t at = 0;
  for (; at < line.size(); ++at) {
    if (line[at] == L'"') quoted = !quoted;
    if (!quoted && IsBlank(line[at])) break;
  }
  return at;
}

}  // namespace

std::string TailOfCommandLine(std::wstring_view line) {
  std::size_t at = EndOfProgramName(line);
  while (at < line.size() && IsBlank(line[at])) ++at;
  return Utf8FromWide(line.substr(at));
}

}  // namespace tolvar
