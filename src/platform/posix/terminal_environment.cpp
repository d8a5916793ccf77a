#include "platform/posix/terminal_environment.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/posix/file_text.h"

namespace tolvar {
namespace {

constexpr int kLegacyMagic = 0432;
constexpr int kExtendedNumbersMagic = 01036;
constexpr std::size_t kHeaderBytes = 12;
constexpr int kCursorAddressIndex = 10;  // "cup" among the string capabilities
constexpr std::size_t kLargestEntry = 1 << 16;

int Short(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(low | high << 8);
}

std::string Lowered(std::string_view text) {
  std::string lowered;
  for (char c : text) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The places terminfo entries are kept, searched in the order ncurses does.
std::vector<std::string> TerminfoDirectories() {
  std::vector<std::string> directories;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') {
    directories.emplace_back(own);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    directories.push_back(std::string(home) + "/.terminfo");
  }
  const std::vector<std::string> standard = {"/etc/terminfo", "/lib/terminfo",
                                             "/usr/share/terminfo"};
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr && *list != '\0') {
    std::string_view rest = list;
    while (true) {
      const std::size_t colon = rest.find(':');
      const std::string_view one = rest.substr(0, colon);
      if (one.empty()) {
        directories.insert(directories.end(), standard.begin(), standard.end());
      } else {
        directories.emplace_back(one);
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  } else {
    directories.insert(directories.end(), standard.begin(), standard.end());
  }
  return directories;
}

std::optional<std::string> ReadTerminfoEntry(const std::string& name) {
  char hexFolder[3];
  std::snprintf(hexFolder, sizeof hexFolder, "%02x", static_cast<unsigned char>(name[0]));
  for (const std::string& directory : TerminfoDirectories()) {
    for (const std::string& folder : {std::string(1, name[0]), std::string(hexFolder)}) {
      std::optional<std::string> entry =
          ReadFileText(std::string(directory).append("/").append(folder).append("/").append(name),
                       kLargestEntry);
      if (entry) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> TerminfoHasCursorAddress(std::string_view entry) {
  if (entry.size() < kHeaderBytes) return std::nullopt;
  const int magic = Short(entry, 0);
  if (magic != kLegacyMagic && magic != kExtendedNumbersMagic) return std::nullopt;
  const int namesBytes = Short(entry, 2);
  const int booleans = Short(entry, 4);
  const int numbers = Short(entry, 6);
  const int strings = Short(entry, 8);
  if (namesBytes < 0 || booleans < 0 || numbers < 0 || strings < 0) return std::nullopt;
  if (strings <= kCursorAddressIndex) return false;
  std::size_t at = kHeaderBytes + static_cast<std::size_t>(namesBytes + booleans);
  at += at % 2;  // the numbers start on an even byte
  at += static_cast<std::size_t>(numbers) * (magic == kLegacyMagic ? 2 : 4);
  at += std::size_t{2} * kCursorAddressIndex;
  if (at + 2 > entry.size()) return std::nullopt;
  return Short(entry, at) >= 0;  // -1 absent, -2 cancelled
}

bool TerminalAddressesCursor(const char* term) {
  if (term == nullptr || *term == '\0') return false;
  const std::string name = term;
  if (name == "dumb") return false;
  // A name with a slash is no entry name; it is not looked up as a path.
  if (name.find('/') != std::string::npos) return true;
  const std::optional<std::string> entry = ReadTerminfoEntry(name);
  if (!entry) return true;
  return TerminfoHasCursorAddress(*entry).value_or(true);
}

bool LocaleIsUtf8() {
  // The name the C library would take: the first of these that is set.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
  }
  const std::string lowered = Lowered(name == nullptr ? "" : name);
  // A name that says UTF-8 is taken at its word: an installed locale of that
  // name has that character set, and asking the C library would load its
  // whole character table (a third of a megabyte) to say so at every start.
  if (lowered.find("utf-8") != std::string::npos || lowered.find("utf8") != std::string::npos) {
    return true;
  }
  // Another name is asked of the C library where the locale is installed
  // (a name without a character set may stand for UTF-8 there); by its name,
  // which then says no, where not.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const std::string codeset = Lowered(nl_langinfo(CODESET));
    utf8 = codeset == "utf-8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return utf8;
}

}  // namespace tolvar
