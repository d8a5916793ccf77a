// The host's file system as the seam offers it: the status of what a path
// names, and the names in a directory. Shared by PosixPlatform and by tests on real trees.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/posix/shortage_notice.h"

namespace tolvar {

// Every entry name but "." and "..", until visit returns false. False when
// the directory cannot be opened or its reading fails part way; where that
// is for want of descriptors or memory, `shortages` is told.
bool PosixListDirectory(const std::string& path,
                        const std::function<bool(std::string_view name)>& visit,
                        ShortageNotice* shortages = nullptr);

// What statfs said of each mount's file system, kept by the mount's
// unique identity: a directory's status then stays one lookup, and a new
// mount put in the place of another, even under the same device number,
// is asked afresh. Where the kernel does not tell that identity (before
// Linux 6.8), statfs is asked at every look.
class MountTrust {
 public:
  // What is asked of the system, replaceable so that a test can make a
  // call fail or the mount change between two calls.
  struct Queries {
    // statfs's f_type for the file system `path` lies on; nothing when
    // statfs fails.
    std::function<std::optional<std::uint32_t>(const char* path)> fileSystemType;
    // The unique identity of the mount `path` lies on; nothing when the
    // kernel does not tell it or the call fails.
    std::function<std::optional<std::uint64_t>(const char* path)> mountOf;
  };

  MountTrust();  // the system's own
  explicit MountTrust(Queries queries) : queries_(std::move(queries)) {}

  // Whether the directory `path`, on the mount `mount` when it is known,
  // lies on a file system whose directory times tell every change (and
  // whose numbers are unique). No when its type cannot be asked.
  bool TimesShowEntryChanges(std::optional<std::uint64_t> mount, const char* path);

 private:
  bool TypeIsTrusted(const char* path) const;

  Queries queries_;
  std::map<std::uint64_t, bool> known_;
};

// A descriptor of the working directory, opened at the first asking and
// kept for the run: the program never changes its working directory, so
// the descriptor and "." name the same directory throughout. -1 when it
// cannot be opened; not passed on to commands the program runs.
class WorkingDirectoryHandle {
 public:
  WorkingDirectoryHandle() = default;
  ~WorkingDirectoryHandle();
  WorkingDirectoryHandle(const WorkingDirectoryHandle&) = delete;
  WorkingDirectoryHandle& operator=(const WorkingDirectoryHandle&) = delete;

  int Descriptor();

 private:
  bool opened_ = false;
  int descriptor_ = -1;
};

// Links followed; every error (missing, no permission, a loop of links, a
// name too long) reads as kind kNone. Only a directory is asked which file
// system it lies on. `workingDirectory`, when given, is asked for the
// working directory, which the empty path names. A status not read for
// want of memory is told to `shortages`.
PathStatus PosixPathStatus(const std::string& path, MountTrust& mounts,
                           WorkingDirectoryHandle* workingDirectory = nullptr,
                           ShortageNotice* shortages = nullptr);

// The real-time clock, which file times are stamped from.
FileTime PosixFileClock();

}  // namespace tolvar
