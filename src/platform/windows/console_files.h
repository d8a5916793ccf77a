// The file system with native Windows names. The search above hands over
// host paths with "/" between components, "" for the working directory and,
// at their start, "/", "C:/", "C:." or "//server/share/"; Windows takes them
// with "\" and looks names up without regard to case.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// The Windows spelling of a host path: "\" between components, "." for "".
std::wstring WindowsPathOf(const std::string& path);

// Every entry of the directory but "." and "..", from one directory listing.
bool ConsoleListDirectory(const std::string& path,
                          const std::function<bool(std::string_view name)>& visit);

// Whether a directory's times on a volume tell every change of its
// entries, so that a reading of it may be trusted at the next test: only a
// local NTFS or ReFS volume. A network share or mapped drive (`remote`)
// may change without this machine stamping it, FAT and exFAT leave a
// directory's times alone when its entries change, and any other file
// system is not known to keep them.
bool VolumeTimesShowEntryChanges(std::wstring_view fileSystem, bool remote);

// What the path names, links followed, with the volume serial number and
// the file index as its identity; a directory's volume is asked at every
// call whether its times can be trusted.
PathStatus ConsolePathStatus(const std::string& path);

// Now, by the clock Windows stamps file times with.
FileTime ConsoleFileClock();

// FILETIME counts 100 ns from 1601; FileTime counts from 1970.
FileTime FileTimeOf(std::uint64_t hundredNanosecondsSince1601);

}  // namespace tolvar
