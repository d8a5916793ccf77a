/*
 * Renders the screen image as text in two passes, characters and then attributes, and saves it
 * through WriteWholeFile when the host setting gives a path.
 */
#include "platform/screen_dump.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/told_failure.h"
#include "platform/whole_file.h"

namespace tolvar {

std::string ScreenDumpText(const ScreenImage& image) {
  std::string text;
  for (int row = 1; row <= kImageRows; ++row) {
    for (int column = 1; column <= kImageColumns; ++column) {
      text += Cp437Glyph(image.CharAt(row, column));
    }
    text += '\n';
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int row = 1; row <= kImageRows; ++row) {
    for (int column = 1; column <= kImageColumns; ++column) {
      const std::uint8_t attribute = image.AttributeAt(row, column);
      // High nibble first: attribute 0x1F becomes "1F", so a row of 80 cells gives 160 digits.
      text += kHex[attribute >> 4];
      text += kHex[attribute & 0x0F];
    }
    text += '\n';
  }
  return text;
}

void WriteAskedScreenDump(Platform& host, const ScreenImage& image) {
  const std::optional<std::string> path = host.HostSetting(kScreenDumpSetting);
  // An unset setting and an empty one both mean that no dump is wanted.
  if (!path || path->empty()) return;
  if (const auto failure = WriteWholeFile(*path, ScreenDumpText(image))) {
    TellFailure("screen dump not written to " + *path, *failure);
  }
}

}  // namespace tolvar
