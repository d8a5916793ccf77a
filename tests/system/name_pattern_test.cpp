#include "system/name_pattern.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <string>

#include "system/case_fold.h"

namespace tolvar {
namespace {

TEST(NamePattern, WildcardsMatchAsTheDosUserExpectsOnHostNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"REPORT.TXT", "report.txt", true},
      {"report.txt", "REPORT.TXT", true},
      {"REPORT.TXT", "report.txt2", false},
      {"*.TXT", "Report.txt", true},
      {"*.TXT", ".txt", true},
      {"*.TXT", "report.txt.bak", false},
      {"*.TXT", "a.b.txt", true},
      {"*", ".hidden", true},
      {"R?PORT.TXT", "report.txt", true},
      {"R?PORT.TXT", "rport.txt", false},
      {"?", "", false},
      {"???", "ab", false},
      {"REPORT.*", "report.txt", true},
      {"REPORT.*", "report", true},  // no dot: the empty extension
      {"REPORT.*", "reports", false},
      {"REPORT.*", "report.", true},
      {"*.*", "README", true},
      {"R*.*", "README", true},
      {"*.*", "", true},
      {"A*B*C", "aXXbYYc", true},
      {"A*B*C", "aXXbYY", false},
      {"*A", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", false},
      {"**", "anything", true},
      {"[AB].TXT", "[ab].txt", true},  // only ? and * are special
      {"[AB].TXT", "a.txt", false},
      {"\xC4.TXT", "\xE4.txt", false},  // not UTF-8: byte by byte, only A to Z fold
      // A final "." asks for a name without an extension.
      {"NOEXT.", "noext", true},
      {"NOEXT.", "NoExt", true},
      {"NOEXT.", "noext.txt", false},
      {"NOEXT.", "noext.", false},
      {"NOEXT.", "noexts", false},
      {"*.", "README", true},
      {"*.", "Makefile", true},
      {"*.", "report.txt", false},
      {"*.", ".hidden", false},
      {"R*.", "readme", true},
      {"R*.", "notes", false},
      {"????.", "abcd", true},
      {"????.", "abc", false},
      {"A.B.", "a.b", true},  // an extension, then the end: "A.B"
      {"A.B.", "a.b.", false},
      {"A.B..", "a.b.", true},
      {"A.B..", "a.b", false},
      {"*.B.", "a.b", true},
      {"*..", "a.", true},  // "*." then the end: a name ending in a dot
      {"*..", "readme", false},
      // Valid UTF-8: one character per "?", every simple case folded.
      {"CAF?.TXT", "caf\xC3\xA9.txt", true},
      {"CAF\xC3\x89.TXT", "caf\xC3\xA9.txt", true},
      {"caf\xC3\xA9.txt", "CAF\xC3\x89.TXT", true},
      {"CAF??.TXT", "caf\xC3\xA9.txt", false},
      {"CAF*.TXT", "caf\xC3\xA9.txt", true},
      {"?.TXT", "\xE2\x82\xAC.txt", true},      // the euro sign, three bytes
      {"?.TXT", "\xF0\x9F\x98\x80.txt", true},  // four bytes
      {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1",
       true},  // Greek
      {"\xD0\x9E\xD0\xA2\xD0\xA7\xD0\x81\xD0\xA2", "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82",
       true},                       // Cyrillic
      {"\xC3\x9F", "SS", false},    // a folding of two characters is not taken
      {"\xE2\x84\xAA", "k", true},  // the Kelvin sign folds to k
      {"*\xC3\x89", "\xC3\xA9\xC3\xA9\xC3\xA9", true},
      {"??.TXT", "\xC3\xA9.txt", false},
      {"?\xA9.TXT", "\xC3\xA9.txt", true},  // a pattern that is not UTF-8: "?" is a byte
      {"CAF?.TXT", "caf\xE9.txt", true},    // a Latin-1 name: bytes
      {"CAF\xC3\x89.TXT", "caf\xE9.txt", false},
      {"\xC3\x89*.", "\xC3\xA9t\xC3\xA9", true},
      {"Z\xC3\x9CRICH.TXT", "z\xC3\xBCrich.txt", true},  // A to Z fold among letters beyond
      {"*\xC2\xA3.TXT", "\xC3\xA3.txt", false},  // "*" takes characters: "£" is not "ã"'s tail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " against " << c.name);
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches);
  }
}

// A name is rejected by the part of the pattern after its last wildcard
// before the whole pattern is matched; these are the names at that edge.
TEST(NamePattern, TheEndOfAPatternRejectsOnlyNamesTheMatcherWouldReject) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.PDF", "report.pdf", true},
      {"*.PDF", "report.Pdf", true},  // the tail in another case
      {"*.PDF", "report.pdx", false},
      {"*.PDF", "pdf", false},  // a tail longer than the name
      {"*.PDF", ".pdf", true},  // a tail as long as the name
      {"*.PDF", "", false},
      {"*.P?F", "report.pxf", true},  // "?" in the tail: what follows it
      {"*.P?F", "report.pxg", false},
      {"*?", "a", true},
      {"*?", "", false},
      {"*.*", "noext", true},  // ".*" also takes no dot
      {"R*.*", "readme", true},
      {"*X.*", "abx", true},
      {"*X.*", "aby", false},
      {"*X.", "abx", true},  // a final "." is not the tail
      {"*X.", "abx.txt", false},
      {"*X.", "aby", false},
      {"*TXT.", "txt", true},
      {"ABC", "abc", true},  // no wildcard: the whole pattern is the tail
      {"ABC", "xbc", false},
      {"ABC", "ab", false},
      {"*.K", "x.\xE2\x84\xAA", true},  // the Kelvin sign in the name folds to k
      {"*K", "\xE2\x84\xAA", true},     // three bytes against a one-byte tail
      {"*\xE2\x84\xAA", "xk", true},    // the tail beyond ASCII, longer than the name
      {"*A\xE2\x84\xAA", "zak", true},
      // A letter beyond ASCII that folds to an ASCII one, before the
      // name's last ASCII bytes: the bytes after it are not the tail's.
      {"*XABKC",
       "XAB\xE2\x84\xAA"
       "C",
       true},  // the Kelvin sign
      {"*XABSC",
       "xab\xC5\xBF"
       "c",
       true},  // the long s
      {"*XABKC",
       "XAB\xE2\x84\xAA"
       "D",
       false},
      {"*.\xC3\x89", "x.\xC3\xA9", true},
      {"*.TXT", "x.\xC3\xA9xt", false},
      {"*.TXT", "caf\xE9.txt", true},   // not UTF-8 before the tail
      {"*.TX\xC9", "a.tx\xE9", false},  // not UTF-8 in the tail: bytes as they are
      {"*.TX\xC9", "a.tx\xC9", true},
      {"*.TXT", "\xC3\xA9.txu", false},  // beyond ASCII before the name's last bytes
      {"*.TXT", "\xC3\xA9.txt", true},
      {"*.TXT", "\xC3\xA9txt", false},
      {"*X", "\xC3\xA9", false},  // a last byte beyond ASCII
      {"*\xC3\xA9", "x\xC3\x89", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " against " << c.name);
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches);
  }
}

TEST(NamePattern, CaseIsIgnoredForLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Inbox", "INBOX", true},
      {"Inbox", "INBOX2", false},
      {"[", "{", false},  // 0x5B and 0x7B differ by the case bit only
      {"@", "`", false},
      {"\xC3\x84rger", "\xC3\xA4RGER", true},
      {"\xC3\x84", "A", false},
      {"\xC4", "\xE4", false},                 // Latin-1, not UTF-8: bytes as they are
      {"\xC3\xA4", "\xC3\x84\x80", false},     // one valid, one not
      {"CAF\xC3\x89S", "caf\xC3\xA9", false},  // a whole name, never its start
      {"caf\xC3\xA9", "CAF\xC3\x89S", false},
      // The last character first: a byte when it is ASCII, never otherwise.
      {"Inbox", "INBOy", false},
      {"dir\xE2\x84\xAA", "DIRK", true},  // ends in the Kelvin sign
      {"DIRK", "dir\xE2\x84\xAA", true},
      {"", "", true},
      {"", "a", false},
      {"a", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " and " << c.b);
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same);
    EXPECT_EQ(NamePattern::WholeName(c.a).Matches(c.b), c.same);
    EXPECT_EQ(NamePattern::WholeName(c.b).Matches(c.a), c.same);
  }
}

// Read eight bytes at a time: a byte beyond ASCII is seen wherever it
// falls, in a whole word or in the bytes after the last one.
TEST(NamePattern, ANameIsAsciiOnlyWhenEveryByteIs) {
  struct Case {
    std::string name;
    bool ascii;
  };
  const Case cases[] = {
      {"", true},
      {"abcdefg", true},
      {"abcdef\x80", false},
      {"abcdefgh", true},
      {"abcdefg\x80", false},  // the last byte of the first word
      {"\x80"
       "bcdefgh",
       false},
      {"abcdefghi", true},
      {"abcdefgh\x80", false},  // the one byte after a word
      {"abcdefghijklmnop", true},
      {"abcdefghijklmno\xFF", false},
      {"abcdefgh\x7F", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsAsciiName(c.name), c.ascii);
  }
}

TEST(NamePattern, LookupSpellingDropsOnlyAFinalDot) {
  EXPECT_EQ(LookupSpelling("NOEXT."), "NOEXT");
  EXPECT_EQ(LookupSpelling("REPORT.TXT"), "REPORT.TXT");
  EXPECT_EQ(LookupSpelling("A.."), "A.");
}

TEST(CaseFold, EveryCaseOfALetterFoldsToOne) {
  struct Case {
    char32_t c;
    char32_t folded;
  };
  const Case cases[] = {
      {U'A', U'a'},           {U'Z', U'z'},
      {U'@', U'@'},           {U'[', U'['},
      {U'z', U'z'},           {U'1', U'1'},
      {U'\u00C9', U'\u00E9'}, {U'\u00E9', U'\u00E9'},
      {U'\u0178', U'\u00FF'}, {U'\u0100', U'\u0101'},
      {U'\u0101', U'\u0101'}, {U'\u03A3', U'\u03C3'},
      {U'\u03C2', U'\u03C3'}, {U'\u0401', U'\u0451'},
      {U'\u212A', U'k'},      {U'\u1E9E', U'\u00DF'},
      {U'\u00DF', U'\u00DF'}, {U'\u0130', U'\u0130'},
      {U'\uFF21', U'\uFF41'}, {U'\U00010400', U'\U00010428'},
      {U'\u4E2D', U'\u4E2D'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(FoldCase(c.c), c.folded);
  }
}

// The whole table against the C library's own case data (towlower and
// towupper in a UTF-8 locale), built apart from it: every character folds
// as its lower and upper case forms do, and to one of its case forms. The
// Turkic dotted and dotless i alone are left out: simple folding keeps them
// apart from i and I, as names must, where the C library lowers "İ" to "i".
TEST(CaseFold, EveryCharacterFoldsWithItsCaseFormsAsTheCLibraryHasThem) {
  if constexpr (sizeof(wchar_t) < 4) GTEST_SKIP() << "wide characters hold the BMP only";
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  const auto lower = [](char32_t c) { return static_cast<char32_t>(std::towlower(c)); };
  const auto upper = [](char32_t c) { return static_cast<char32_t>(std::towupper(c)); };
  int folding = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c == U'\u0130' || c == U'\u0131') continue;
    const char32_t folded = FoldCase(c);
    if (folded != c) ++folding;
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    if (lower(c) != U'\u0130' && lower(c) != U'\u0131') {
      EXPECT_EQ(FoldCase(lower(c)), folded);
    }
    if (upper(c) != U'\u0130' && upper(c) != U'\u0131') {
      EXPECT_EQ(FoldCase(upper(c)), folded);
    }
    const bool caseForm =
        folded == c || folded == lower(c) || folded == upper(c) || folded == lower(upper(c));
    EXPECT_TRUE(caseForm) << "folds to " << static_cast<std::uint32_t>(folded);
    if (HasFailure()) break;
  }
  std::setlocale(LC_CTYPE, before.c_str());
  EXPECT_GT(folding, 1000);
}

}  // namespace
}  // namespace tolvar
