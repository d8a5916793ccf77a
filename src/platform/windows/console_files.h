// The file system with native Windows names. The search above hands over
// host paths with "/" between components, "" for the working directory and,
// at their start, "/", "C:/", "C:." or "//server/share/"; Windows takes them
// with "\" and looks names up without regard to case.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// The Windows spelling of a host path: "\" between components, "." for "".
std::wstring WindowsPathOf(const std::string& path);

// Every entry of the directory but "." and "..", from one directory listing.
bool ConsoleListDirectory(const std::string& path,
                          const std::function<bool(std::string_view name)>& visit);

// Which volumes keep a directory's times faithfully enough for a reading of
// it to be trusted at the next test: a local NTFS or ReFS volume. A network
// share or mapped drive may change without this machine stamping it, and
// FAT leaves a directory's time alone when its entries change.
class TrustedVolumes {
 public:
  // `directory`: an open handle of a directory on the volume `serial`.
  bool Trusted(DWORD serial, HANDLE directory, const std::wstring& path);

 private:
  std::map<DWORD, bool> known_;
};

// What the path names, links followed, with the volume serial number and
// the file index as its identity.
PathStatus ConsolePathStatus(const std::string& path, TrustedVolumes& volumes);

// Now, by the clock Windows stamps file times with.
FileTime ConsoleFileClock();

// FILETIME counts 100 ns from 1601; FileTime counts from 1970.
FileTime FileTimeOf(std::uint64_t hundredNanosecondsSince1601);

}  // namespace tolvar
