// Where the executable holding a code address was loaded, so the error
// stop can name the failing place relative to it. Each host folder defines
// it; 0 when the host cannot tell.
#pragma once

#include <cstdint>

namespace tolvar {

std::uintptr_t LoadAddressOf(const void* code);

}  // namespace tolvar
