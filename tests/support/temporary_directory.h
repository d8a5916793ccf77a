// A fresh directory of a test's own, removed with all it holds when the test
// ends. Made at once; Path() is empty when it could not be made, which a
// test's SetUp asserts against.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tolvar::testing {

class TemporaryDirectory {
 public:
  // /tmp/PREFIX-XXXXXX, or another parent (a tmpfs, say).
  explicit TemporaryDirectory(std::string_view prefix, std::string_view parent = "/tmp") {
    std::string pattern = std::string(parent) + "/" + std::string(prefix) + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& Path() const { return path_; }

  // A file of the directory made with these bytes, and the bytes a file
  // holds (none when it cannot be read).
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(std::filesystem::path(path_) / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

}  // namespace tolvar::testing
