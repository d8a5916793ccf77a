// The host's file system as the seam offers it: what a path names, and the
// names in a directory. Shared by HostPlatform and by tests on real trees.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// Links followed; every error (missing, no permission, a loop of links, a
// name too long) reads as kNone.
EntryKind HostPathKind(const std::string& path);

// Every entry name but "." and "..", until visit returns false. False when
// the directory cannot be opened.
bool HostListDirectory(const std::string& path,
                       const std::function<bool(std::string_view name)>& visit);

}  // namespace tolvar
