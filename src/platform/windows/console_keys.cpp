#include "platform/windows/console_keys.h"

#include <string>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace tolvar {
namespace {

constexpr std::uint8_t kF11Scan = 0x57;
constexpr std::uint8_t kF12Scan = 0x58;
constexpr std::uint8_t kPcF11 = 133;
constexpr std::uint8_t kPcF12 = 134;
constexpr DWORD kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

bool IsModifierAlone(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

std::uint8_t PcScan(WORD scan) {
  if (scan == kF11Scan) return kPcF11;
  if (scan == kF12Scan) return kPcF12;
  return static_cast<std::uint8_t>(scan);
}

}  // namespace

std::optional<KeyPress> PcKeyOf(const KEY_EVENT_RECORD& key) {
  const char32_t character = key.uChar.UnicodeChar;
  // A character made on the number pad with Alt held arrives with Alt's release.
  if (!key.bKeyDown) {
    if (key.wVirtualKeyCode == VK_MENU && character != 0) {
      return KeyPress{Cp437CodeOfCharacter(character).value_or(0), 0};
    }
    return std::nullopt;
  }
  if (IsModifierAlone(key.wVirtualKeyCode)) return std::nullopt;
  if (key.wVirtualKeyCode == VK_CANCEL) return KeyPress{0, 0};  // Ctrl-Break
  // Alt with a key is the key's scan code alone; AltGr (Alt with Ctrl) makes characters.
  const DWORD shifts = key.dwControlKeyState;
  const bool alt = (shifts & kAltKeys) != 0 && (shifts & kCtrlKeys) == 0;
  if (character != 0 && !alt) {
    // A character the code page lacks is still a key press.
    const std::optional<std::uint8_t> code = Cp437CodeOfCharacter(character);
    return code ? KeyPress{*code, 0} : KeyPress{0, 0};
  }
  return KeyPress{0, PcScan(key.wVirtualScanCode)};
}

namespace {

// The press and release of a key that makes `character` (0 for none) or,
// without one, of the key with `scan`.
void AppendPressAndRelease(wchar_t character, std::uint8_t scan,
                           std::vector<INPUT_RECORD>& records) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.wRepeatCount = 1;
  if (character == L'\r') {
    key.wVirtualKeyCode = VK_RETURN;
    key.uChar.UnicodeChar = L'\r';
  } else if (character != 0) {
    key.uChar.UnicodeChar = character;
    const SHORT typed = VkKeyScanW(character);
    if (typed != -1) {
      key.wVirtualKeyCode = static_cast<WORD>(typed & 0xFF);
      if ((typed & 0x100) != 0) key.dwControlKeyState |= SHIFT_PRESSED;
    }
  }
  key.wVirtualScanCode =
      scan != 0 ? scan : static_cast<WORD>(MapVirtualKeyW(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
  if (scan != 0 && character == 0) {
    key.wVirtualKeyCode = static_cast<WORD>(MapVirtualKeyW(scan, MAPVK_VSC_TO_VK));
  }
  key.bKeyDown = TRUE;
  records.push_back(record);
  key.bKeyDown = FALSE;
  records.push_back(record);
}

std::uint8_t CodeOf(KeyCell cell) { return static_cast<std::uint8_t>(cell & 0xFF); }
std::uint8_t ScanOf(KeyCell cell) { return static_cast<std::uint8_t>(cell >> 8); }

// The valid UTF-8 character that the cells from `at` spell, plain
// characters without a scan code; none when they spell none.
std::optional<Utf8Character> Utf8CharacterAt(std::span<const KeyCell> cells, std::size_t at) {
  std::string bytes;
  for (std::size_t i = at; i < cells.size() && i < at + 4 && ScanOf(cells[i]) == 0; ++i) {
    bytes += static_cast<char>(CodeOf(cells[i]));
  }
  const std::optional<Utf8Character> character = DecodeUtf8(bytes, 0);
  if (!character || character->length == 1) return std::nullopt;
  return character;
}

}  // namespace

void AppendKeyRecords(KeyCell cell, std::vector<INPUT_RECORD>& records) {
  const std::uint8_t code = CodeOf(cell);
  const wchar_t character = code < 0x80 ? static_cast<wchar_t>(code) : Cp437Unicode(code);
  AppendPressAndRelease(character, ScanOf(cell), records);
}

void AppendTypedRecords(std::span<const KeyCell> cells, std::vector<INPUT_RECORD>& records) {
  for (std::size_t at = 0; at < cells.size();) {
    const std::optional<Utf8Character> character = Utf8CharacterAt(cells, at);
    if (!character) {
      AppendKeyRecords(cells[at++], records);
      continue;
    }
    for (const char16_t unit : Utf16OfCharacter(character->character)) {
      AppendPressAndRelease(static_cast<wchar_t>(unit), 0, records);
    }
    at += character->length;
  }
}

}  // namespace tolvar
