#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tolvar {
namespace {

const char* PosixName(const std::string& path) { return path.empty() ? "." : path.c_str(); }

FileTime FromTimespec(const timespec& time) {
  return FileTime{static_cast<std::int64_t>(time.tv_sec), static_cast<std::int32_t>(time.tv_nsec)};
}

FileTime FromStatx(const statx_timestamp& time) {
  return FileTime{static_cast<std::int64_t>(time.tv_sec), static_cast<std::int32_t>(time.tv_nsec)};
}

// STATX_MNT_ID_UNIQUE (Linux 6.8): an identity of the mount that the
// kernel never gives to another one while it runs, unlike the device
// number or the older mount ID, which a later mount may reuse.
constexpr unsigned kUniqueMountId = 0x00004000U;

// The file systems whose directory times tell every change of the entries
// (statfs f_type), and whose device and inode numbers are unique. Each is
// local, so no other machine or user-space server changes a directory
// behind this kernel; each stamps a directory's modification and change
// times in the same operation that adds, removes or renames one of its
// entries; and each gives every directory a device and inode pair that no
// other directory has meanwhile. Every other type, known or not, is left
// out: network and cluster file systems (NFS, SMB, AFS, Ceph, Lustre,
// OCFS2, GFS2), where another machine's change shows late or by another
// clock; user-space ones (FUSE, VirtualBox shared folders), which report
// what their server tells (a pass-through of several file systems, such as
// bindfs, may give two directories one pair); overlay and union mounts,
// whose merged directory keeps its status when a lower layer gains an
// entry; FAT and others that keep a directory's times loosely or not at
// all.
bool IsTrustedType(std::uint32_t type) {
  constexpr std::array<std::uint32_t, 6> kFaithfulTypes = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0xF2F52010,  // f2fs
      0x858458F6,  // ramfs
  };
  return std::find(kFaithfulTypes.begin(), kFaithfulTypes.end(), type) != kFaithfulTypes.end();
}

std::optional<std::uint32_t> SystemFileSystemType(const char* path) {
  struct statfs info {};
  if (statfs(path, &info) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL);
}

// The unique identity of the mount a status was taken on; nothing when
// the kernel does not tell it.
std::optional<std::uint64_t> MountOf(const struct statx& info) {
  if ((info.stx_mask & kUniqueMountId) == 0) return std::nullopt;
  return info.stx_mnt_id;
}

std::optional<std::uint64_t> SystemMountOf(const char* path) {
  struct statx info {};
  if (statx(AT_FDCWD, path, 0, kUniqueMountId, &info) != 0) return std::nullopt;
  return MountOf(info);
}

constexpr char kNotRead[] =
    "a directory could not be read for the file test, tried again at each test";
constexpr char kNoStatus[] =
    "a path's status could not be read for the file test, tried again at each test";

// False: the directory is not read (a shortage told).
bool Unread(ShortageNotice* shortages, int error) {
  if (shortages != nullptr) shortages->Tell(error, kNotRead);
  return false;
}

}  // namespace

bool PosixListDirectory(const std::string& path,
                        const std::function<bool(std::string_view name)>& visit,
                        ShortageNotice* shortages) {
  DIR* dir = opendir(PosixName(path));
  if (dir == nullptr) return Unread(shortages, errno);
  // readdir tells its end and its failure apart only by errno, which a
  // visit may have set meanwhile.
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!visit(name)) break;
  }
  closedir(dir);
  return error == 0 || Unread(shortages, error);
}

MountTrust::MountTrust() : queries_{SystemFileSystemType, SystemMountOf} {}

bool MountTrust::TypeIsTrusted(const char* path) const {
  const std::optional<std::uint32_t> type = queries_.fileSystemType(path);
  return type && IsTrustedType(*type);
}

bool MountTrust::TimesShowEntryChanges(std::optional<std::uint64_t> mount, const char* path) {
  if (!mount) return TypeIsTrusted(path);
  if (const auto known = known_.find(*mount); known != known_.end()) return known->second;
  const bool trusted = TypeIsTrusted(path);
  // Kept only if statfs spoke of that same mount: the path may have been
  // replaced between the two calls.
  if (queries_.mountOf(path) != mount) return false;
  known_.emplace(*mount, trusted);
  return trusted;
}

WorkingDirectoryHandle::~WorkingDirectoryHandle() {
  if (descriptor_ >= 0) close(descriptor_);
}

int WorkingDirectoryHandle::Descriptor() {
  if (!opened_) {
    opened_ = true;
    descriptor_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return descriptor_;
}

PathStatus PosixPathStatus(const std::string& path, MountTrust& mounts,
                           WorkingDirectoryHandle* workingDirectory, ShortageNotice* shortages) {
  // The working directory's own status is asked through its descriptor:
  // resolving "." costs the kernel as much again as the status itself.
  const int descriptor =
      path.empty() && workingDirectory != nullptr ? workingDirectory->Descriptor() : -1;
  const bool throughDescriptor = descriptor >= 0;
  // Filled by the call when it succeeds, and not read when it fails: not
  // cleared first, a quarter of a kilobyte at every test.
  struct statx info;
  if (statx(throughDescriptor ? descriptor : AT_FDCWD, throughDescriptor ? "" : PosixName(path),
            throughDescriptor ? AT_EMPTY_PATH : 0, STATX_BASIC_STATS | kUniqueMountId,
            &info) != 0) {
    if (shortages != nullptr) shortages->Tell(errno, kNoStatus);
    return PathStatus{};
  }
  PathStatus status;
  status.kind = S_ISDIR(info.stx_mode) ? EntryKind::kDirectory : EntryKind::kFile;
  status.device = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor));
  status.inode = info.stx_ino;
  status.size = info.stx_size;
  status.modified = FromStatx(info.stx_mtime);
  status.changed = FromStatx(info.stx_ctime);
  if (status.kind == EntryKind::kDirectory) {
    // The file systems whose times tell every change are those whose
    // numbers are unique, and no others.
    status.timesShowEntryChanges = mounts.TimesShowEntryChanges(MountOf(info), PosixName(path));
    status.uniqueIdentity = status.timesShowEntryChanges;
  }
  return status;
}

FileTime PosixFileClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FromTimespec(now);
}

}  // namespace tolvar
