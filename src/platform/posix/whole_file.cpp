#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace tolvar {
namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int kMostLinksFollowed = 40;
// Names tried for the new file before giving up: each is taken only if no
// entry of that name exists, so one planted there is never followed.
constexpr int kNamesTried = 100;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Reason(int error) { return std::strerror(error); }

// Where a chain of links from `path` ends: a file, or a name not there yet.
// Empty, with errno set, when the chain cannot be read or never ends.
std::string FollowLinks(std::string path) {
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) return {};
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : DirectoryOf(path).append("/").append(target);
  }
  errno = ELOOP;
  return {};
}

// False, with errno set, when not every byte went out.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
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
std::optional<std::string> WriteInPlace(const std::string& path, std::string_view contents) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Reason(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool written = WriteAll(fd, contents);
  const int error = errno;
  close(fd);
  if (!written) return Reason(error);
  return std::nullopt;
}

// The program's own standard output or error, when that is the file named
// (through /dev/stdout, or by its path): the bytes follow what was written
// there, rather than a new file taking the place of the one in use.
int OwnStandardDescriptorFor(const struct stat& named) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open {};
    if (fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
      return fd;
    }
  }
  return -1;
}

// A new file of its own in `directory`, mode as for any new file; -1 with
// errno set when none can be made.
int CreateNewFile(const std::string& directory, std::string& name) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long seed =
      static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    name = directory + "/.tolvar-" + std::to_string(seed + attempt * 7919UL) + ".tmp";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents) {
  if (path.empty()) return Reason(ENOENT);
  struct stat named {};
  const bool present = stat(path.c_str(), &named) == 0;
  if (present && S_ISDIR(named.st_mode)) return Reason(EISDIR);
  if (present && !S_ISREG(named.st_mode)) return WriteInPlace(path, contents);
  if (const int own = present ? OwnStandardDescriptorFor(named) : -1; own >= 0) {
    if (!WriteAll(own, contents)) return Reason(errno);
    return std::nullopt;
  }
  const std::string target = FollowLinks(path);
  if (target.empty()) return Reason(errno);
  std::string temporary;
  const int fd = CreateNewFile(DirectoryOf(target), temporary);
  if (fd < 0) return Reason(errno);
  // The file replaced keeps who may read and write it.
  if (present) fchmod(fd, named.st_mode & 0777);
  bool done = WriteAll(fd, contents) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) == 0) return std::nullopt;
  if (done) error = errno;
  unlink(temporary.c_str());
  return Reason(error);
}

}  // namespace tolvar
