// The file system with native Windows names. The search above hands over
// host paths with "/" between components, "" for the working directory and,
// at their start, "/", "C:/", "C:." or "//server/share/"; Windows takes them
// with "\" and looks names up without regard to case.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// The Windows spelling of a host path: "\" between components, "." for "".
std::wstring WindowsPathOf(const std::string& path);

// What the path names, a link followed to what it points at.
EntryKind ConsolePathKind(const std::string& path);

// Every entry of the directory but "." and "..", from one directory listing.
bool ConsoleListDirectory(const std::string& path,
                          const std::function<bool(std::string_view name)>& visit);

}  // namespace tolvar
