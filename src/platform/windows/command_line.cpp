#include "platform/windows/command_line.h"

#include "platform/windows/wide_text.h"

namespace tolvar {
namespace {

bool EndsTheName(wchar_t character) { return character == L' ' || character == L'\t'; }

}  // namespace

std::size_t EndOfProgramName(std::wstring_view line) {
  bool quoted = false;
  std::size_t at = 0;
  for (; at < line.size(); ++at) {
    if (line[at] == L'"') quoted = !quoted;
    if (!quoted && EndsTheName(line[at])) break;
  }
  return at;
}

std::string TailOfCommandLine(std::wstring_view line) {
  std::size_t at = EndOfProgramName(line);
  // The one character that ended the name separates it from the tail; of
  // what follows only blanks go, as the tail's own reading removes them:
  // tabs belong to the tail.
  if (at < line.size()) ++at;
  while (at < line.size() && line[at] == L' ') ++at;
  return Utf8FromWide(line.substr(at));
}

}  // namespace tolvar
