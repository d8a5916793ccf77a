#include "platform/told_failure.h"

#include <cstdio>

namespace tolvar {

std::string ToldLine(std::string_view message) {
  std::string line = "tolvar: ";
  line.append(message).append("\n");
  return line;
}

void TellLine(std::string_view line) {
  // One write, so the line is not broken up by other writers of the stream.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void TellFailure(std::string_view what, std::string_view reason) {
  std::string message(what);
  message.append(": ").append(reason);
  TellLine(ToldLine(message));
}

}  // namespace tolvar
