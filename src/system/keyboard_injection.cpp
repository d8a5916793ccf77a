#include "system/keyboard_injection.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvar {

std::vector<KeyCell> KeyCellsOf(const Text& text) {
  const std::string_view bytes = text.Bytes();
  std::vector<KeyCell> cells;
  cells.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte != 0) {
      cells.push_back(byte);
      continue;
    }
    // An extended key is a 0 byte and its scan code. A 0 at the very end has
    // no scan code behind it and is no key at all.
    if (i + 1 == bytes.size()) break;
    cells.push_back(static_cast<KeyCell>(static_cast<std::uint8_t>(bytes[++i]) << 8));
  }
  return cells;
}

void StuffKeyboard(Platform& platform, const Text& text) {
  if (TextLength(text) == 0) return;
  const std::vector<KeyCell> cells = KeyCellsOf(text);
  // Half a command line would run as a different command: put in all of it or nothing.
  if (cells.size() > platform.TypeAheadCapacity()) return;
  platform.DisableInterrupts();
  platform.ReplaceTypeAhead(cells);
  platform.EnableInterrupts();
}

}  // namespace tolvar
