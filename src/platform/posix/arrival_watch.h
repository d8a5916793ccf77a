// Linux's news of what arrives in the places the file test told
// (inotify): an entry moved in, a file closed after writing, a directory
// or a link made, and any change to a watched directory itself (deleted,
// moved, unmounted) or to what is mounted on the path. A file's bare
// creation is no news: a file still being written is found no sooner than
// by the tests. Only places on a local file system known to report its
// changes are watched (the statuses' own trust); where none can be (no
// inotify, limits reached, no permission, a remote or FUSE file system),
// nothing is, and the pause is as it would be without a watch.
#pragma once

#include <poll.h>
#include <sys/inotify.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tolvar {

class ArrivalWatch {
 public:
  ArrivalWatch() = default;
  ~ArrivalWatch();
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // The places the last test told. Watched already, they stay as they are;
  // otherwise the watch is made anew on them and on the directories above
  // them. True when a place watched anew is not as the test found it: what
  // changed in between is no event, so the caller should test again.
  bool Expect(const ArrivalPlaces& where);
  bool Watching() const { return inotify_ >= 0; }
  // What a wait polls for the watch's news, none when nothing is watched.
  // The wait leaves its answers in them for Take.
  std::span<pollfd> PollEntries();
  // The last poll found something for Take.
  bool Answered() const { return entries_[0].revents != 0 || entries_[1].revents != 0; }
  // Reads all the watch holds that the last poll found, without waiting.
  // True when something awaited may have arrived.
  bool Take();
  // How many of the places told last are watched.
  std::size_t WatchedPlaces() const;

 private:
  struct Watched {
    int descriptor;  // inotify's watch
    std::string path;
    std::uint64_t device;
    std::uint64_t inode;
    bool place;  // its entries are watched, not only itself
  };

  bool SamePlaces(const ArrivalPlaces& where) const;
  bool Arm(const ArrivalPlaces& where);
  void WatchAbove(const std::string& place);
  void Stop();
  bool ReadEvents();
  // Whether one event may bring what is awaited.
  bool Brings(const struct inotify_event& event) const;
  const Watched* PlaceOf(int descriptor) const;
  // Whether a watched path now names another directory, or none.
  bool PathsMoved() const;

  std::vector<ArrivalPlaces::Place> told_;  // the places of the last arming
  std::function<bool(std::string_view)> awaited_;
  std::vector<Watched> watched_;
  int inotify_ = -1;
  int mounts_ = -1;  // the mount table, which tells of a change by POLLPRI
  // The inotify descriptor and the mount table. A poll of the table takes
  // its news as it tells it, so only the wait's own answer tells of a mount.
  std::array<pollfd, 2> entries_{};
  bool broken_ = false;  // a watched directory itself changed: arm anew
};

}  // namespace tolvar
