#include "platform/posix/host_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>

#include <algorithm>
#include <array>

namespace tolvar {
namespace {

const char* HostName(const std::string& path) { return path.empty() ? "." : path.c_str(); }

FileTime FromTimespec(const timespec& time) {
  return FileTime{static_cast<std::int64_t>(time.tv_sec), static_cast<std::int32_t>(time.tv_nsec)};
}

// The file systems whose directory times tell every change of the entries
// (statfs f_type). Each is local, so no other machine or user-space server
// changes a directory behind this kernel, and each stamps a directory's
// modification and change times in the same operation that adds, removes
// or renames one of its entries. Every other type, known or not, is left
// out: network and cluster file systems (NFS, SMB, AFS, Ceph, Lustre,
// OCFS2, GFS2), where another machine's change shows late or by another
// clock; user-space ones (FUSE, VirtualBox shared folders), which report
// what their server tells; overlay and union mounts, whose merged
// directory keeps its status when a lower layer gains an entry; FAT and
// others that keep a directory's times loosely or not at all.
bool TimesShowEntryChanges(const char* path) {
  constexpr std::array<unsigned long, 6> kFaithfulTypes = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0xF2F52010,  // f2fs
      0x858458F6,  // ramfs
  };
  struct statfs info{};
  if (statfs(path, &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
  return std::find(kFaithfulTypes.begin(), kFaithfulTypes.end(), type) != kFaithfulTypes.end();
}

}  // namespace

bool HostListDirectory(const std::string& path,
                       const std::function<bool(std::string_view name)>& visit) {
  DIR* dir = opendir(HostName(path));
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!visit(name)) break;
  }
  closedir(dir);
  return true;
}

PathStatus HostPathStatus(const std::string& path) {
  struct stat info{};
  if (stat(HostName(path), &info) != 0) return PathStatus{};
  PathStatus status;
  status.kind = S_ISDIR(info.st_mode) ? EntryKind::kDirectory : EntryKind::kFile;
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.modified = FromTimespec(info.st_mtim);
  status.changed = FromTimespec(info.st_ctim);
  // Asked at every look, not kept by device: a new mount may reuse the
  // number of the one it replaced, and the answer costs one statfs.
  status.timesShowEntryChanges =
      status.kind == EntryKind::kDirectory && TimesShowEntryChanges(HostName(path));
  return status;
}

FileTime HostFileClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FromTimespec(now);
}

}  // namespace tolvar
