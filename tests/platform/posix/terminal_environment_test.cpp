/*
 * Checks what the program concludes about a terminal from its terminfo entry and TERM name, and
 * about the character set from the locale variables. Terminfo entries are built byte by byte in
 * memory, so those checks need no terminal database. The locale tests work on the process
 * environment, which all code in the process shares: they note the old values first, set a row of
 * values, ask LocaleIsUtf8, and put the noted values back after the last row.
 */
#include "platform/posix/terminal_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace tolvar {
namespace {

// A compiled terminfo entry of the legacy format: header, names, no
// booleans, no numbers, and `strings` string offsets, cursor addressing
// (the 11th) present or absent.
std::string TerminfoEntry(int strings, bool cursorAddress, std::int16_t magic = 0432) {
  std::string entry;
  // Numbers in a compiled entry are 16 bits, low byte first, whatever the host's byte order; -1
  // goes out as FF FF.
  const auto put = [&](std::int16_t value) {
    entry += static_cast<char>(value & 0xFF);
    entry += static_cast<char>((value >> 8) & 0xFF);
  };
  const std::string names = "test|a test terminal";
  put(magic);
  put(static_cast<std::int16_t>(names.size() + 1));
  put(0);  // booleans
  put(0);  // numbers
  put(static_cast<std::int16_t>(strings));
  put(8);  // string table size
  entry += names;
  entry += '\0';
  // The offsets must start at an even position. Here 12 header bytes, 20 of names and the NUL make
  // 33, so one byte of padding brings them to 34.
  if (entry.size() % 2 != 0) entry += '\0';
  // Offset 0 points at the start of the string table, where the addressing string stands; -1 marks
  // a string the terminal lacks. With 5 strings the loop ends before index 10, so cursorAddress
  // has no effect.
  for (int i = 0; i < strings; ++i) put(i == 10 && cursorAddress ? 0 : -1);
  entry += "\x1b[%p1H";
  entry += '\0';
  return entry;
}

// Three answers are told apart: true, false, and nullopt for bytes that cannot be read as an
// entry. Magic 01036 is the format with 32-bit numbers; with no numbers in the entry, the rest is
// laid out the same. Cut to 40 bytes, the entry ends after 3 of its 20 offsets.
TEST(TerminalEnvironment, ATerminfoEntryTellsWhetherTheCursorCanBeAddressed) {
  EXPECT_EQ(TerminfoHasCursorAddress(TerminfoEntry(20, true)), true);
  EXPECT_EQ(TerminfoHasCursorAddress(TerminfoEntry(20, false)), false);
  EXPECT_EQ(TerminfoHasCursorAddress(TerminfoEntry(5, true)), false);  // too few strings
  EXPECT_EQ(TerminfoHasCursorAddress(TerminfoEntry(20, true, 01036)), true);
  EXPECT_EQ(TerminfoHasCursorAddress(TerminfoEntry(20, true, 0777)), std::nullopt);
  EXPECT_EQ(TerminfoHasCursorAddress("short"), std::nullopt);
  EXPECT_EQ(TerminfoHasCursorAddress(TerminfoEntry(20, true).substr(0, 40)), std::nullopt);
}

TEST(TerminalEnvironment, NoTermAndTheDumbTerminalCannotAddressTheCursor) {
  EXPECT_FALSE(TerminalAddressesCursor(nullptr));
  EXPECT_FALSE(TerminalAddressesCursor(""));
  EXPECT_FALSE(TerminalAddressesCursor("dumb"));
  EXPECT_TRUE(TerminalAddressesCursor("xterm-256color"));
  // No entry to be found: every terminal in use today can.
  EXPECT_TRUE(TerminalAddressesCursor("no-such-terminal-anywhere"));
}

TEST(TerminalEnvironment, TheLocaleNamesItsCharacterSet) {
  struct Case {
    const char* lcAll;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {"", "C.UTF-8", true},   {"", "C", false},       {"", "en_US.ISO-8859-1", false},
      {"C", "C.UTF-8", false}, {"C.UTF-8", "C", true}, {"", "xx_YY.utf8", true},
  };
  const char* savedAll = std::getenv("LC_ALL");
  const char* savedLang = std::getenv("LANG");
  // Copied before the first setenv, which may overwrite or free what getenv returned. From then on
  // the two pointers only tell whether the variable was set.
  const std::string keptAll = savedAll ? savedAll : "";
  const std::string keptLang = savedLang ? savedLang : "";
  // LC_CTYPE ranks above LANG, so a value from the caller's environment would hide the LANG of
  // each row.
  unsetenv("LC_CTYPE");
  for (const Case& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << "LC_ALL=" << c.lcAll << " LANG=" << c.lang;
  }
  if (savedAll)
    setenv("LC_ALL", keptAll.c_str(), 1);
  else
    unsetenv("LC_ALL");
  if (savedLang)
    setenv("LANG", keptLang.c_str(), 1);
  else
    unsetenv("LANG");
}

// Where the locale is not installed, its name tells: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty, as the C library would take it.
TEST(TerminalEnvironment, AnUninstalledLocaleIsJudgedByTheFirstNameOfLcAllLcCtypeLang) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {"xx_YY.ISO-8859-1", "xx_YY.UTF-8", "xx_YY.UTF-8", false},
      {"xx_YY.UTF-8", "xx_YY.ISO-8859-1", "xx_YY.ISO-8859-1", true},
      {"", "xx_YY.UTF-8", "xx_YY.ISO-8859-1", true},
      {"", "xx_YY.ISO-8859-1", "xx_YY.UTF-8", false},
      {"", "", "xx_YY.UTF-8", true},
      {"", "", "", false},
  };
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  // An empty optional means the variable was unset, which is kept apart from set but empty so that
  // each is restored as it was.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.lcAll, c.lcCtype, c.lang};
    // An empty value is set rather than removed: the third row shows that an empty LC_ALL is
    // passed over and LC_CTYPE decides against LANG.
    for (int i = 0; i < 3; ++i) setenv(names[i], values[i], 1);
    EXPECT_EQ(LocaleIsUtf8(), c.utf8)
        << "LC_ALL=" << c.lcAll << " LC_CTYPE=" << c.lcCtype << " LANG=" << c.lang;
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace tolvar
