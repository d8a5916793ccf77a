// A picture kept under tests/fixtures/, one string a line; lines that begin
// with '#' explain the picture and are left out.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace tolvar::testing {

inline std::vector<std::string> FixtureLines(const std::string& name) {
  std::ifstream in(std::string(TOLVAR_FIXTURES) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) lines.push_back(line);
  }
  return lines;
}

}  // namespace tolvar::testing
