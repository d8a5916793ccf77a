// Bytes for tests of copying: each differs from its neighbours, counting
// down from `seed` so that a NUL and a 0xFF come within the first four, and
// a copy of the wrong length or from the wrong place shows.
#pragma once

#include <cstddef>
#include <string>

namespace tolvar {

inline std::string BytePattern(std::size_t length, int seed = 0) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<char>(static_cast<unsigned char>(seed - static_cast<int>(i % 256)));
  }
  return bytes;
}

}  // namespace tolvar
