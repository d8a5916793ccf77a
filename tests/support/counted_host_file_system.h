// The host's own file system, on its own and with its calls counted: the
// file test runs on real trees in the tests and in the benchmark, whose
// clocks and text machinery are their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/posix/posix_files.h"

namespace tolvar {

class CountedHostFileSystem : public FileSystem {
 public:
  PathStatus StatusOf(const std::string& path) override {
    ++lookupCalls;
    return PosixPathStatus(path, mounts_);
  }

  FileTime FileClock() override { return PosixFileClock(); }

  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override {
    ++listCalls;
    return PosixListDirectory(path, visit);
  }

  int lookupCalls = 0;
  int listCalls = 0;

 private:
  MountTrust mounts_;
};

}  // namespace tolvar
