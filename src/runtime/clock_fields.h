// Three numbers written as printf's "%02d<sep>%02d<sep>%02d" (or %04d for
// the last) would write them, without printf for the fields a clock gives.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tolvar {

// Room for three fields of any int value, so even a clock gone wrong is never cut.
struct ClockFields {
  std::array<char, 48> bytes{};
  std::size_t length = 0;

  std::string_view View() const { return {bytes.data(), length}; }
};

// `lastWidth` is 2 or 4: the digits the last field is padded to.
ClockFields FormatClockFields(int first, char separator, int second, int third, int lastWidth);

}  // namespace tolvar
