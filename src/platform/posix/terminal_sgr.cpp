#include "platform/posix/terminal_sgr.h"

namespace tolvar {
namespace {

// The PC numbers its colours blue-green-red from bit 0; ANSI red-green-blue.
constexpr int kAnsiOfPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string SgrForAttribute(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foregroundBase = foreground >= 8 ? 90 : 30;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string(foregroundBase + kAnsiOfPcColor[foreground & 7]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiOfPcColor[background]);
  if ((attribute & 0x80) != 0) sgr += ";5";
  sgr += 'm';
  return sgr;
}

}  // namespace tolvar
