// The key check. A person's keys come from the keyboard BIOS; a redirected
// standard input stands in for them a byte at a time.
#include "runtime/keyboard.h"

#include <cstdint>
#include <string>

namespace tolvar {
namespace {

// Character code 0 marks function, cursor, editing and Alt keys; the enhanced
// keyboard marks its separate cursor and editing keys with 224 or 240 and a
// scan code. A 224 or 240 without a scan code was typed as a character (Alt
// and the keypad) and stays one.
bool IsExtendedKey(KeyPress key) {
  if (key.character == 0) return true;
  return (key.character == 224 || key.character == 240) && key.scan != 0;
}

Text KeyText(StringSpace& space, KeyPress key, const void* where) {
  if (IsExtendedKey(key)) {
    const char cell[2] = {'\0', static_cast<char>(key.scan)};
    return Text(space, std::string_view(cell, 2), where);
  }
  const char character = static_cast<char>(key.character);
  return Text(space, std::string_view(&character, 1), where);
}

}  // namespace

Text ReadKey(Platform& platform, StringSpace& space, Ending& ending) {
  const void* where = TOLVAR_CALLER();
  if (!platform.InputIsConsole()) {
    const int byte = platform.ReadInputByte();
    if (byte == kEndOfInput) {
      platform.TellAtEnd(kEndOfInputTold);
      ending.NormalEnd();
    }
    if (byte == kNoInputWaiting) return Text(space, {}, where);
    const char character = static_cast<char>(LowByte(byte));
    return Text(space, std::string_view(&character, 1), where);
  }
  const std::optional<KeyPress> key = platform.ReadKeyboard();
  if (!key) return Text(space, {}, where);
  return KeyText(space, *key, where);
}

}  // namespace tolvar
