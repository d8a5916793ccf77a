// The program's integers: 16- and 32-bit two's complement that wrap silently,
// and truth values 0 and -1. Every wrap is made here, never by a scattered cast.
#pragma once

#include <cstdint>

namespace tolvar {

using Int16 = std::int16_t;
using Int32 = std::int32_t;

inline constexpr Int16 kTrue = -1;
inline constexpr Int16 kFalse = 0;

constexpr Int16 Truth(bool value) { return value ? kTrue : kFalse; }

// The low 16 or 32 bits of a value, read as signed.
constexpr Int16 Wrap16(long long value) {
  return static_cast<Int16>(static_cast<std::uint16_t>(static_cast<unsigned long long>(value)));
}
constexpr Int32 Wrap32(long long value) {
  return static_cast<Int32>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

// The low 8 bits, as the byte a writer stores.
constexpr std::uint8_t LowByte(long long value) {
  return static_cast<std::uint8_t>(static_cast<unsigned long long>(value) & 0xFF);
}

}  // namespace tolvar
