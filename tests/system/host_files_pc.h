// A simulated PC whose file operations reach the real file system, so the
// file test can run on real trees while the calls stay countable.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/posix/host_files.h"
#include "platform/simulated/simulated_pc.h"

namespace tolvar {

class HostFilesPc : public SimulatedPc {
 public:
  PathStatus StatusOf(const std::string& path) override {
    ++lookupCalls;
    return HostPathStatus(path, mounts_);
  }

  FileTime FileClock() override { return HostFileClock(); }

  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override {
    ++listCalls;
    return HostListDirectory(path, visit);
  }

 private:
  MountTrust mounts_;
};

}  // namespace tolvar
