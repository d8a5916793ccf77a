// The host's file system as the seam offers it: the status of what a path
// names, and the names in a directory. Shared by HostPlatform and by tests on real trees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// Every entry name but "." and "..", until visit returns false. False when
// the directory cannot be opened.
bool HostListDirectory(const std::string& path,
                       const std::function<bool(std::string_view name)>& visit);

// Links followed; every error (missing, no permission, a loop of links, a
// name too long) reads as kind kNone. Only a directory is asked which file
// system it lies on, at every call.
PathStatus HostPathStatus(const std::string& path);

// The real-time clock, which file times are stamped from.
FileTime HostFileClock();

}  // namespace tolvar
