#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "platform/posix/guarded_path.h"
#include "platform/posix/whole_file_calls.h"

namespace tolvar {
namespace {

// Names tried for the new file before giving up: each is taken only if no
// entry of that name exists, so one planted there is never followed.
constexpr int kNamesTried = 100;

std::string Reason(int error) { return std::strerror(error); }

// False, with errno set, when not every byte went out.
bool WriteAll(const WholeFileCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A device or a pipe cannot be replaced (nor should a device node be, when
// the program runs as root): it takes the bytes as they come. A pipe with
// no reader is a failure, not a wait.
std::optional<std::string> WriteInPlace(const WholeFileCalls& calls, const GuardedPath& place,
                                        std::string_view contents) {
  const int fd = openat(place.Directory(), place.Name().c_str(),
                        O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Reason(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool written = WriteAll(calls, fd, contents);
  const int error = errno;
  calls.close(fd);
  if (!written) return Reason(error);
  return std::nullopt;
}

// The program's own standard output or error, when that is the file named
// (through /dev/stdout, or by its path): the bytes follow what was written
// there, rather than a new file taking the place of the one in use.
int OwnStandardDescriptorFor(const std::string& path) {
  struct stat named {};
  if (stat(path.c_str(), &named) != 0 || S_ISDIR(named.st_mode)) return -1;
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open {};
    if (fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
      return fd;
    }
  }
  return -1;
}

// A new file of its own beside the last name, mode as for any new file; -1
// with errno set when none can be made.
int CreateNewFile(const GuardedPath& place, std::string& name) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long seed =
      static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    name = ".tolvar-" + std::to_string(seed + attempt * 7919UL) + ".tmp";
    const int fd = openat(place.Directory(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The contents go into a new file beside the last name, on disk before it
// takes that name's place: after a crash the name holds the old file or
// the whole new one. `mode`: the replaced file's, kept.
std::optional<std::string> Replace(const WholeFileCalls& calls, const GuardedPath& place,
                                   std::string_view contents, std::optional<mode_t> mode) {
  std::string temporary;
  const int fd = CreateNewFile(place, temporary);
  if (fd < 0) return Reason(errno);
  if (mode) fchmod(fd, *mode & 0777);
  bool done = WriteAll(calls, fd, contents) && calls.fsync(fd) == 0;
  int error = errno;
  if (calls.close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && calls.renameat(place.Directory(), temporary.c_str(), place.Directory(),
                             place.Name().c_str()) == 0) {
    return std::nullopt;
  }
  if (done) error = errno;
  unlinkat(place.Directory(), temporary.c_str(), 0);
  return Reason(error);
}

}  // namespace

WholeFileCalls WholeFileCalls::System() {
  return WholeFileCalls{::write, ::fsync, ::close, ::renameat};
}

std::optional<std::string> WriteWholeFileWith(const std::string& path, std::string_view contents,
                                              const WholeFileCalls& calls) {
  if (path.empty()) return Reason(ENOENT);
  if (const int own = OwnStandardDescriptorFor(path); own >= 0) {
    if (!WriteAll(calls, own, contents)) return Reason(errno);
    return std::nullopt;
  }
  const GuardedPath place(path);
  if (place.Failure()) return place.Failure();
  struct stat named {};
  if (fstatat(place.Directory(), place.Name().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return Reason(errno);
    return Replace(calls, place, contents, std::nullopt);
  }
  if (S_ISDIR(named.st_mode)) return Reason(EISDIR);
  if (!S_ISREG(named.st_mode)) return WriteInPlace(calls, place, contents);
  return Replace(calls, place, contents, named.st_mode);
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents) {
  return WriteWholeFileWith(path, contents, WholeFileCalls::System());
}

}  // namespace tolvar
