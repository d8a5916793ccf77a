// The command tail and the free memory figure.
#include "runtime/command_tail.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar {

// Case is kept: paths and commands on this host are case-sensitive, so the
// switch keys are matched in either case where they are read instead.
Text CommandTail(Platform& platform, StringSpace& space) {
  const void* where = TOLVAR_CALLER();
  const std::string line = platform.CommandLine();
  std::string_view tail(line);
  tail = tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
  const std::size_t first = tail.find_first_not_of(' ');
  tail.remove_prefix(first == std::string_view::npos ? tail.size() : first);
  // Cutting a long tail would run a command or watch a path nobody typed.
  if (tail.size() > kMaxTextLength) space.Errors().Stop(ErrorNumber::kOutOfStringSpace, where);
  return Text(space, tail, where);
}

Int32 FreeMemory(const StringSpace& space) {
  const std::size_t free = space.Free() / 16 * 16;
  return Wrap32(static_cast<long long>(free));
}

}  // namespace tolvar
