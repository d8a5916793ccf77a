// Reading a small file whole with plain system calls: the C++ streams would
// set up the whole locale machinery at their first use, a cost the
// program's start and end need not pay for a terminfo entry or a /proc file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tolvar {

// The file's first `limit` bytes (all of it when shorter); none when it
// cannot be opened or read.
std::optional<std::string> ReadFileText(const std::string& path, std::size_t limit);

}  // namespace tolvar
