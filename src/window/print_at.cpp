#include "window/toolkit.h"

namespace tolvar {

void WindowToolkit::PrintAt(const Text& text, Int16 row, Int16 column, Int16 attribute) {
  const Int16 length = TextLength(text);
  const unsigned char* bytes = TextAddress(text);
  PlaceBytes(bytes == nullptr ? std::string_view()
                              : std::string_view(reinterpret_cast<const char*>(bytes),
                                                 static_cast<std::size_t>(length)),
             row, column, attribute);
}

void WindowToolkit::PlaceBytes(std::string_view bytes, Int16 row, Int16 column, Int16 attribute) {
  const int columns = cells_.BeginCall();
  const std::uint8_t cellAttribute = LowByte(attribute);
  // Every byte is a character, control codes included; a text that runs past
  // the last column goes on in the next row.
  ScreenOffset position = CellOffset(row, column, columns);
  for (const char byte : bytes) {
    cells_.PutCell(position, static_cast<std::uint8_t>(byte), cellAttribute);
  }
}

}  // namespace tolvar
