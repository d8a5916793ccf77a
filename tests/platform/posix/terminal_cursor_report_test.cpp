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
};

TEST(CursorReport, AnswerIsFoundAndTakenOutOfTheInput) {
  for (const ReportCase& c : kReportCases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(TakeCursorReport(bytes), c.position) << c.name;
    EXPECT_EQ(bytes, c.left) << c.name;
  }
}

}  // namespace
}  // namespace tolvar
