#include "platform/posix/arrival_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tolvar {
namespace {

// A place: what arrives in it, and what becomes of it.
constexpr std::uint32_t kPlaceEvents = IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE_SELF |
                                       IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// A directory above one: only what becomes of it (a rename or removal
// leaves the place's path naming another directory, or none).
constexpr std::uint32_t kAboveEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// Whatever these say, the watch no longer watches what the path names.
constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

const char* PosixName(const std::string& path) { return path.empty() ? "." : path.c_str(); }

struct Identity {
  bool present = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

Identity IdentityOf(const std::string& path, struct stat* info) {
  if (stat(PosixName(path), info) != 0 || !S_ISDIR(info->st_mode)) return {};
  return {true, static_cast<std::uint64_t>(info->st_dev), static_cast<std::uint64_t>(info->st_ino)};
}

bool SameTime(const timespec& time, const FileTime& told) {
  return time.tv_sec == told.seconds && time.tv_nsec == told.nanoseconds;
}

// Still as the test found it: the same directory, its entries unchanged.
bool AsTold(const ArrivalPlaces::Place& place) {
  struct stat info {};
  const Identity now = IdentityOf(place.directory, &info);
  return now.present && now.device == place.status.device && now.inode == place.status.inode &&
         SameTime(info.st_mtim, place.status.modified) &&
         SameTime(info.st_ctim, place.status.changed);
}

// A new entry that is complete as it comes: a directory, a link (also a
// second name of a file) or any entry that is not a regular file.
bool CompleteOnCreation(const std::string& place, std::string_view name) {
  std::string path = place.empty() ? std::string() : place + "/";
  path.append(name);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;  // gone again: news of it comes if it returns
  return !S_ISREG(info.st_mode) || info.st_nlink > 1;
}

}  // namespace

ArrivalWatch::~ArrivalWatch() { Stop(); }

void ArrivalWatch::Stop() {
  for (int* descriptor : {&inotify_, &mounts_}) {
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
  }
  watched_.clear();
  broken_ = false;
}

bool ArrivalWatch::SamePlaces(const ArrivalPlaces& where) const {
  if (where.places.size() != told_.size()) return false;
  for (std::size_t i = 0; i < told_.size(); ++i) {
    const ArrivalPlaces::Place& now = where.places[i];
    const ArrivalPlaces::Place& then = told_[i];
    if (now.directory != then.directory || now.status.device != then.status.device ||
        now.status.inode != then.status.inode) {
      return false;
    }
  }
  return true;
}

bool ArrivalWatch::Expect(const ArrivalPlaces& where) {
  // Told at every test: what was watched already costs no call.
  if (!broken_ && SamePlaces(where)) return false;
  Stop();
  told_ = where.places;
  awaited_ = where.awaited;
  return Arm(where);
}

bool ArrivalWatch::Arm(const ArrivalPlaces& where) {
  bool anyTrusted = false;
  for (const ArrivalPlaces::Place& place : where.places) {
    anyTrusted = anyTrusted || place.status.timesShowEntryChanges;
  }
  if (!anyTrusted) return false;
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return false;  // instances used up: the tests alone find the file
  bool changed = false;
  for (const ArrivalPlaces::Place& place : where.places) {
    if (!place.status.timesShowEntryChanges) continue;
    const int descriptor = inotify_add_watch(inotify_, PosixName(place.directory), kPlaceEvents);
    if (descriptor < 0) continue;  // no permission, or the watches used up
    watched_.push_back(
        {descriptor, place.directory, place.status.device, place.status.inode, true});
    WatchAbove(place.directory);
    changed = changed || !AsTold(place);
  }
  if (WatchedPlaces() == 0) {
    Stop();
    return false;
  }
  // A mount over the path tells nothing to the watches under it; the
  // mount table does. Without it such a mount is found by the tests.
  mounts_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  entries_ = {pollfd{inotify_, POLLIN, 0}, pollfd{mounts_, POLLPRI, 0}};
  return changed;
}

void ArrivalWatch::WatchAbove(const std::string& place) {
  // The root and the working directory are never renamed under a path.
  for (std::size_t cut = place.rfind('/'); cut != std::string::npos && cut > 0;
       cut = place.rfind('/', cut - 1)) {
    const std::string above = place.substr(0, cut);
    const int descriptor = inotify_add_watch(inotify_, above.c_str(), kAboveEvents);
    struct stat info {};
    const Identity identity = IdentityOf(above, &info);
    if (descriptor >= 0 && identity.present) {
      watched_.push_back({descriptor, above, identity.device, identity.inode, false});
    }
  }
}

std::size_t ArrivalWatch::WatchedPlaces() const {
  std::size_t count = 0;
  for (const Watched& watched : watched_) count += watched.place ? 1 : 0;
  return count;
}

const ArrivalWatch::Watched* ArrivalWatch::PlaceOf(int descriptor) const {
  for (const Watched& watched : watched_) {
    if (watched.descriptor == descriptor && watched.place) return &watched;
  }
  return nullptr;
}

bool ArrivalWatch::Brings(const inotify_event& event) const {
  if ((event.mask & IN_Q_OVERFLOW) != 0) return true;  // what was lost may have been it
  if ((event.mask & kSelfEvents) != 0) return true;
  if (event.len == 0) return false;
  const Watched* place = PlaceOf(event.wd);
  if (place == nullptr) return false;
  const std::string_view name(event.name);
  if (!awaited_(name)) return false;
  if ((event.mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) != 0) return true;
  if ((event.mask & IN_ISDIR) != 0) return true;
  return (event.mask & IN_CREATE) != 0 && CompleteOnCreation(place->path, name);
}

bool ArrivalWatch::ReadEvents() {
  bool brings = false;
  alignas(inotify_event) std::array<char, 16384> buffer;
  for (;;) {
    const ssize_t length = read(inotify_, buffer.data(), buffer.size());
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return brings;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      if ((event->mask & kSelfEvents) != 0) broken_ = true;
      brings = brings || Brings(*event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

std::span<pollfd> ArrivalWatch::PollEntries() {
  if (inotify_ < 0) return {};
  return std::span(entries_).first(mounts_ >= 0 ? 2 : 1);
}

bool ArrivalWatch::PathsMoved() const {
  for (const Watched& watched : watched_) {
    struct stat info {};
    const Identity now = IdentityOf(watched.path, &info);
    if (!now.present || now.device != watched.device || now.inode != watched.inode) return true;
  }
  return false;
}

bool ArrivalWatch::Take() {
  if (inotify_ < 0) return false;
  bool brings = entries_[0].revents != 0 && ReadEvents();
  if ((entries_[1].revents & (POLLPRI | POLLERR)) != 0 && PathsMoved()) {
    broken_ = true;
    brings = true;
  }
  entries_[0].revents = 0;
  entries_[1].revents = 0;
  return brings;
}

}  // namespace tolvar
