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

// A signal handler sees the bytes as they come, one at a time: the answer
// counts once its last byte is there, with the same rules as above.
TEST(CursorReport, AnAnswerIsFoundAtTheEndOfWhatCame) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::size_t length;
  };
  const Case cases[] = {
      {"the answer alone", "\x1b[12;5R", 7},
      {"after typed keys", "ab\x1b[40;80R", 8},
      {"its last byte not yet there", "\x1b[12;5", 0},
      {"something after it", "\x1b[12;5Rc", 0},
      {"no column", "\x1b[12R", 0},
      {"row 0", "\x1b[0;1R", 0},
      {"column 0", "\x1b[1;0R", 0},
      {"no Escape", "[12;5R", 0},
      {"five digits", "\x1b[12345;1R", 10},
      {"six digits", "\x1b[123456;1R", 0},
      {"nothing", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorReportLengthAtEnd(c.bytes), c.length) << c.name;
  }
}

// Asked at the start or on a continue, the answer is awaited a fifth of a
// second; still due at the end, until five seconds after its question.
TEST(CursorReportWait, AMomentWhenAskedAndFiveSecondsAfterTheQuestionAtTheEnd) {
  constexpr std::uint64_t askedAt = 7'000'000'000;
  EXPECT_EQ(CursorReportDeadline(askedAt, ReportWait::kAsked), askedAt + 200'000'000);
  EXPECT_EQ(CursorReportDeadline(askedAt, ReportWait::kAtTheEnd), askedAt + 5'000'000'000);
}

// A signal awaits an answer due a fifth of a second, and never past the
// end's own five seconds after the question.
TEST(CursorReportWait, ASignalAwaitsAMomentAndNeverLongerThanTheEnd) {
  constexpr std::uint64_t askedAt = 7'000'000'000;
  struct Case {
    std::uint64_t signalledAt;
    std::uint64_t deadline;
  };
  for (const Case& c : {Case{askedAt + 10'000'000, askedAt + 210'000'000},
                        Case{askedAt + 4'800'000'000, askedAt + 5'000'000'000},
                        Case{askedAt + 4'799'999'999, askedAt + 4'999'999'999},
                        Case{askedAt + 9'000'000'000, askedAt + 5'000'000'000}}) {
    EXPECT_EQ(SignalledCursorReportDeadline(askedAt, c.signalledAt), c.deadline) << c.signalledAt;
  }
}

}  // namespace
}  // namespace tolvar
