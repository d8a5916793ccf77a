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

// File systems whose contents another machine or a user-space server may
// change without this kernel stamping the change at once (statfs f_type).
bool OnRemoteFileSystem(const char* path) {
  constexpr std::array<unsigned long, 11> kRemoteTypes = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
      0x564C,      // NCP
      0x47504653,  // GPFS
  };
  struct statfs info{};
  if (statfs(path, &info) != 0) return true;  // unknown: trust no memory of it
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
  return std::find(kRemoteTypes.begin(), kRemoteTypes.end(), type) != kRemoteTypes.end();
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

bool RemoteDevices::IsRemote(std::uint64_t device, const std::string& path) {
  const auto [known, added] = known_.try_emplace(device, false);
  if (added) known->second = OnRemoteFileSystem(HostName(path));
  return known->second;
}

PathStatus HostPathStatus(const std::string& path, RemoteDevices& remote) {
  struct stat info{};
  if (stat(HostName(path), &info) != 0) return PathStatus{};
  PathStatus status;
  status.kind = S_ISDIR(info.st_mode) ? EntryKind::kDirectory : EntryKind::kFile;
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.modified = FromTimespec(info.st_mtim);
  status.changed = FromTimespec(info.st_ctim);
  status.remote = status.kind == EntryKind::kDirectory && remote.IsRemote(status.device, path);
  return status;
}

FileTime HostFileClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FromTimespec(now);
}

}  // namespace tolvar
