#include "platform/screen_dump.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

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
      text += kHex[attribute >> 4];
      text += kHex[attribute & 0x0F];
    }
    text += '\n';
  }
  return text;
}

void WriteAskedScreenDump(const ScreenImage& image) {
  const char* path = std::getenv("TOLVAR_SCREEN_DUMP");
  if (path == nullptr || *path == '\0') return;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  const std::string text = ScreenDumpText(image);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace tolvar
