// The calls of the whole-file writer that decide what a reader of the file
// finds: each can be replaced, so a test sees their order or makes one
// fail without filling a disk or breaking one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

struct WholeFileCalls {
  std::function<ssize_t(int fd, const void* bytes, std::size_t count)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(int fromDirectory, const char* from, int toDirectory, const char* to)> renameat;

  // The system's own.
  static WholeFileCalls System();
};

// WriteWholeFile through these calls.
std::optional<std::string> WriteWholeFileWith(const std::string& path, std::string_view contents,
                                              const WholeFileCalls& calls);

}  // namespace tolvar
