#include "platform/told_failure.h"

#include <cstdio>
#include <string>

namespace tolvar {

void TellFailure(std::string_view what, std::string_view reason) {
  std::string line = "tolvar: ";
  line.append(what).append(": ").append(reason).append("\n");
  // One write, so the line is not broken up by other writers of the stream.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tolvar
