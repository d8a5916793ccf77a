/*
 * Checks the translation between Windows console key records and the PC's key pairs in both
 * directions. Records built by hand go through PcKeyOf, which gives a KeyPress or nothing. Cells
 * go the other way, through AppendKeyRecords one at a time or AppendTypedRecords for a whole
 * command, and the records that come out are read back by PcKeyOf or TypedText. Both of those
 * append to the caller's vector, so each case starts with an empty one.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_cells.h"

namespace tolvar {
namespace {

KEY_EVENT_RECORD Record(bool down, WORD virtualKey, WORD scan, wchar_t character,
                        DWORD shifts = 0) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = scan;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = shifts;
  return key;
}

// A KeyPress holds a character, or 0 and a scan code: F1 is {0, 59}. F11 and F12 do not keep their
// scan codes, 0x57 and 0x58 becoming 133 and 134. Alt-X gives {0, 0x2D} although its record
// carries an x, while right Alt with left Ctrl keeps the character.
TEST(ConsoleKeys, RecordsBecomeThePcKeys) {
  const struct {
    const char* name;
    KEY_EVENT_RECORD record;
    // nullopt means the record is no key at all, which differs from KeyPress{0, 0}, a key with
    // nothing to report, as for Ctrl-Break.
    std::optional<KeyPress> key;
  } cases[] = {
      {"a letter", Record(true, 'A', 0x1E, L'a'), KeyPress{'a', 0}},
      {"shifted", Record(true, 'A', 0x1E, L'A', SHIFT_PRESSED), KeyPress{'A', 0}},
      {"Enter", Record(true, VK_RETURN, 0x1C, L'\r'), KeyPress{13, 0}},
      {"Escape", Record(true, VK_ESCAPE, 0x01, 0x1B), KeyPress{27, 0}},
      {"Ctrl-C is a key", Record(true, 'C', 0x2E, 0x03, LEFT_CTRL_PRESSED), KeyPress{3, 0}},
      {"F1", Record(true, VK_F1, 59, 0), KeyPress{0, 59}},
      {"F10", Record(true, VK_F10, 68, 0), KeyPress{0, 68}},
      {"F11", Record(true, VK_F11, 0x57, 0), KeyPress{0, 133}},
      {"F12", Record(true, VK_F12, 0x58, 0), KeyPress{0, 134}},
      {"cursor up", Record(true, VK_UP, 0x48, 0, ENHANCED_KEY), KeyPress{0, 72}},
      {"Delete", Record(true, VK_DELETE, 0x53, 0, ENHANCED_KEY), KeyPress{0, 83}},
      {"Alt-X", Record(true, 'X', 0x2D, L'x', LEFT_ALT_PRESSED), KeyPress{0, 0x2D}},
      {"AltGr makes a character",
       Record(true, 'Q', 0x10, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), KeyPress{'@', 0}},
      {"a code page 437 letter", Record(true, 0, 0x1A, L'\u00E9'), KeyPress{130, 0}},
      {"a character the code page lacks", Record(true, 0, 0x12, L'\u20AC'), KeyPress{0, 0}},
      {"Ctrl-Break", Record(true, VK_CANCEL, 0x46, 0, LEFT_CTRL_PRESSED), KeyPress{0, 0}},
      {"a release", Record(false, 'A', 0x1E, L'a'), std::nullopt},
      {"Shift alone", Record(true, VK_SHIFT, 0x2A, 0), std::nullopt},
      {"Ctrl alone", Record(true, VK_CONTROL, 0x1D, 0), std::nullopt},
      {"Alt alone", Record(true, VK_MENU, 0x38, 0), std::nullopt},
      {"a number-pad character with Alt's release", Record(false, VK_MENU, 0x38, L'\u00E9'),
       KeyPress{130, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PcKeyOf(c.record), c.key) << c.name;
}

// A cell with a zero low byte carries the scan code in its high byte: 0x3B00 is scan code 0x3B,
// read back as {0, 59}.
TEST(ConsoleKeys, TypedCellsAreAPressAndAReleaseThatReadBackAsTheSameKey) {
  const struct {
    KeyCell cell;
    KeyPress key;
  } cases[] = {
      {'d', {'d', 0}}, {'D', {'D', 0}},   {' ', {' ', 0}}, {'\\', {'\\', 0}},
      {'\r', {13, 0}}, {0x3B00, {0, 59}}, {130, {130, 0}},
  };
  for (const auto& c : cases) {
    std::vector<INPUT_RECORD> records;
    AppendKeyRecords(c.cell, records);
    // ASSERT leaves the test here, so the indexing below cannot run past a shorter vector.
    ASSERT_EQ(records.size(), 2u) << c.cell;
    EXPECT_EQ(records[0].EventType, KEY_EVENT);
    EXPECT_TRUE(records[0].Event.KeyEvent.bKeyDown);
    EXPECT_FALSE(records[1].Event.KeyEvent.bKeyDown);
    EXPECT_EQ(PcKeyOf(records[0].Event.KeyEvent), c.key) << c.cell;
    // If the release also read as a key, one typed cell would count twice.
    EXPECT_EQ(PcKeyOf(records[1].Event.KeyEvent), std::nullopt) << c.cell;
  }
}

// The characters the key presses among `records` make, and whether every
// press is followed by its release.
std::wstring TypedText(const std::vector<INPUT_RECORD>& records, bool& pairedWithReleases) {
  std::wstring text;
  pairedWithReleases = records.size() % 2 == 0;
  // Writing i + 1 < size() avoids size() - 1, which would wrap round for an empty vector.
  for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
    const KEY_EVENT_RECORD& press = records[i].Event.KeyEvent;
    const KEY_EVENT_RECORD& release = records[i + 1].Event.KeyEvent;
    // A character of two UTF-16 units needs a press and release for each unit, so U+1F600 makes
    // four records.
    pairedWithReleases = pairedWithReleases && press.bKeyDown && !release.bKeyDown &&
                         press.uChar.UnicodeChar == release.uChar.UnicodeChar;
    text += press.uChar.UnicodeChar;
  }
  return text;
}

// The refused sequences sit just outside the UTF-8 limits: C0 AF would decode to 0x2F, ED A0 80 to
// U+D800 and F4 90 80 80 to U+110000. Their bytes come out as one glyph each.
TEST(ConsoleKeys, ACommandIsTypedWithItsUtf8CharactersWhole) {
  const struct {
    const char* name;
    std::string bytes;
    std::wstring typed;
  } cases[] = {
      {"plain", "dir\r", L"dir\r"},
      {"two bytes", "echo caf\xC3\xA9\r", L"echo caf\u00E9\r"},
      {"three bytes", "echo \xE2\x82\xAC\r", L"echo \u20AC\r"},
      {"four bytes, two units", "echo \xF0\x9F\x98\x80\r", L"echo \U0001F600\r"},
      {"the last character", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
      // Bytes that spell no UTF-8 character keep their code page 437 glyphs.
      {"a lone byte", "\x82\r", L"\u00E9\r"},
      {"a sequence cut short", "\xC3x", L"\u251Cx"},
      {"an overlong form", "\xC0\xAF", L"\u2514\u00BB"},
      {"an overlong three-byte form", "\xE0\x80\x80", L"\u03B1\u00C7\u00C7"},
      {"a surrogate", "\xED\xA0\x80", L"\u03C6\u00E1\u00C7"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\u2320\u00C9\u00C7\u00C7"},
  };
  for (const auto& c : cases) {
    std::vector<INPUT_RECORD> records;
    AppendTypedRecords(CellsOf(c.bytes), records);
    bool paired = false;
    EXPECT_EQ(TypedText(records, paired), c.typed) << c.name;
    EXPECT_TRUE(paired) << c.name;
  }
}

}  // namespace
}  // namespace tolvar
