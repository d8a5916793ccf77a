#include "platform/posix/host_files.h"

#include <dirent.h>
#include <sys/stat.h>

namespace tolvar {

EntryKind HostPathKind(const std::string& path) {
  struct stat info{};
  if (stat(path.empty() ? "." : path.c_str(), &info) != 0) return EntryKind::kNone;
  return S_ISDIR(info.st_mode) ? EntryKind::kDirectory : EntryKind::kFile;
}

bool HostListDirectory(const std::string& path,
                       const std::function<bool(std::string_view name)>& visit) {
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!visit(name)) break;
  }
  closedir(dir);
  return true;
}

}  // namespace tolvar
