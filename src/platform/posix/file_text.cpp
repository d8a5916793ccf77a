/*
 * Reads a file block by block into one string, which is grown before each read and cut back to
 * what arrived.
 */
#include "platform/posix/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolvar {

std::optional<std::string> ReadFileText(const std::string& path, std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  // /proc files tell no size: read in blocks until the end or the limit.
  constexpr std::size_t kBlock = 4096;
  while (text.size() < limit) {
    const std::size_t had = text.size();
    // With a limit of 5000, a full first block leaves 904 bytes to ask for.
    text.resize(had + std::min(kBlock, limit - had));
    const ssize_t got = read(fd, text.data() + had, text.size() - had);
    // An interrupted read delivered nothing, so the unfilled block is dropped before retrying.
    if (got < 0 && errno == EINTR) {
      text.resize(had);
      continue;
    }
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    text.resize(had + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  close(fd);
  return text;
}

}  // namespace tolvar
