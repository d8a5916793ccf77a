#include "system/name_pattern.h"

#include <gtest/gtest.h>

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
      {"\xC4.TXT", "\xE4.txt", false},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " against " << c.name);
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches);
  }
}

TEST(NamePattern, CaseIsIgnoredForAsciiLettersOnly) {
  EXPECT_TRUE(SameNameIgnoringCase("Inbox", "INBOX"));
  EXPECT_FALSE(SameNameIgnoringCase("Inbox", "INBOX2"));
  EXPECT_FALSE(SameNameIgnoringCase("[", "{"));  // 0x5B and 0x7B differ by the case bit only
  EXPECT_FALSE(SameNameIgnoringCase("@", "`"));
}

}  // namespace
}  // namespace tolvar
