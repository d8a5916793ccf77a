#include "platform/posix/guarded_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

namespace tolvar {
namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int kMostLinksFollowed = 40;

// The names of a path, in order; a path that ends in "/" names a
// directory, so it ends in "." here.
void PushNamesInFront(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> taken;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) taken.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (path.ends_with('/') || taken.empty()) taken.emplace_back(".");
  names.insert(names.begin(), taken.begin(), taken.end());
}

// The rule the kernel keeps with fs.protected_symlinks = 1.
bool MayFollow(const struct stat& directory, const struct stat& link) {
  const bool guarded = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !guarded || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

GuardedPath::GuardedPath(const std::string& path) { Walk(path); }

GuardedPath::~GuardedPath() {
  if (directory_ >= 0) close(directory_);
}

bool GuardedPath::Fail(int error) {
  failure_ = std::strerror(error);
  return false;
}

bool GuardedPath::Enter(const std::string& start) {
  const int entered =
      directory_ < 0 || start == "/"
          ? open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
          : openat(directory_, start.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (entered < 0) return Fail(errno);
  if (directory_ >= 0) close(directory_);
  directory_ = entered;
  shown_ = start == "/" ? "/" : Joined(shown_, start);
  return true;
}

// A link at `name` in the directory: its target's names go in front of
// the names still to walk, where the rule lets this user follow it.
bool GuardedPath::Follow(const std::string& name, const struct stat& link,
                         std::deque<std::string>& names) {
  if (++followed_ > kMostLinksFollowed) return Fail(ELOOP);
  struct stat directory {};
  if (fstat(directory_, &directory) != 0) return Fail(errno);
  if (!MayFollow(directory, link)) {
    failure_ = "the link " + Joined(shown_, name) +
               " is not followed: another user put it in a sticky directory open to all";
    return false;
  }
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlinkat(directory_, name.c_str(), target.data(), target.size());
  if (length <= 0) return Fail(length == 0 ? ENOENT : errno);
  target.resize(static_cast<std::size_t>(length));
  PushNamesInFront(target, names);
  return !target.starts_with('/') || Enter("/");
}

void GuardedPath::Walk(const std::string& path) {
  const bool absolute = path.starts_with('/');
  if (!Enter(absolute ? "/" : ".")) return;
  if (!absolute) shown_.clear();
  std::deque<std::string> names;
  PushNamesInFront(path, names);
  while (!names.empty()) {
    std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    struct stat entry {};
    if (fstatat(directory_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      // Nothing there yet: a new file is made at that last name.
      if (error == ENOENT && last) {
        name_ = std::move(name);
      } else {
        Fail(error);
      }
      return;
    }
    if (S_ISLNK(entry.st_mode)) {
      if (!Follow(name, entry, names)) return;
    } else if (last) {
      name_ = std::move(name);
    } else if (!S_ISDIR(entry.st_mode)) {
      Fail(ENOTDIR);
      return;
    } else if (!Enter(name)) {
      return;
    }
  }
}

}  // namespace tolvar
