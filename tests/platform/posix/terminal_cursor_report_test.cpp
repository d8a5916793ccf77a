#include "platform/posix/terminal_cursor_report.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

struct ReportCase {
  const char* name;
  std::string bytes;
  std::optional<CursorPosition> position;
  std::string left;  // what stays for the keyboard
};

const ReportCase kReportCases[] = {
    {"the answer alone", "\x1b[12;5R", CursorPosition{12, 5}, ""},
    {"keys typed around it stay", "ab\x1b[40;80Rc", CursorPosition{40, 80}, "abc"},
    {"a key sequence before it stays", "\x1b[A\x1b[3;1R", CursorPosition{3, 1}, "\x1b[A"},
    {"half an answer is none", "\x1b[12;", std::nullopt, "\x1b[12;"},
    {"no column is no answer", "\x1b[12R", std::nullopt, "\x1b[12R"},
    {"row 0 is no answer", "\x1b[0;1R", std::nullopt, "\x1b[0;1R"},
    {"three digits: a terminal of 100 rows or more", "\x1b[120;250R", CursorPosition{120, 250}, ""},
    {"five digits are a number", "\x1b[12345;1R", CursorPosition{12345, 1}, ""},
    {"six are none", "\x1b[123456;1R", std::nullopt, "\x1b[123456;1R"},
};

TEST(CursorReport, AnswerIsFoundAndTakenOutOfTheInput) {
  for (const ReportCase& c : kReportCases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(TakeCursorReport(bytes), c.position) << c.name;
    EXPECT_EQ(bytes, c.left) << c.name;
  }
}

// Asked at the start or on a continue, the answer is awaited a fifth of a
// second; still due at the end, until five seconds after its question.
TEST(CursorReportWait, AMomentWhenAskedAndFiveSecondsAfterTheQuestionAtTheEnd) {
  constexpr std::uint64_t askedAt = 7'000'000'000;
  EXPECT_EQ(CursorReportDeadline(askedAt, ReportWait::kAsked), askedAt + 200'000'000);
  EXPECT_EQ(CursorReportDeadline(askedAt, ReportWait::kAtTheEnd), askedAt + 5'000'000'000);
}

}  // namespace
}  // namespace tolvar
