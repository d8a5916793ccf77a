/*
 * Checks ParseNumber, which reads a number from the front of a text and ignores what follows once
 * the number has ended. Text without a number gives 0 instead of an error. Only a type mark that
 * does not fit the number, or a value beyond the double range, stops the program, and StopMessage
 * turns that stop into a message the tests can compare.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "runtime/numbers.h"
#include "text_machine.h"

namespace tolvar {
namespace {

struct ParseCase {
  std::string text;
  double value;
};

void ExpectValues(const ParseCase* begin, const ParseCase* end) {
  for (const ParseCase* c = begin; c != end; ++c) {
    TextMachine m;
    // No case expects this value, so a result of 0 must really have come from ParseNumber.
    double value = -12345;
    EXPECT_EQ(m.StopMessage([&] { value = ParseNumber(m.T(c->text)); }), "") << c->text;
    // The comparison is exact, so each decimal text must give the very same double as the
    // compiler's literal.
    EXPECT_EQ(value, c->value) << "'" << c->text << "'";
  }
}

TEST(ParseNumber, ReadsDecimalNumbers) {
  // Blanks, tabs and line ends are skipped even between digits, so "1 5" is 15. D works like E,
  // and an exponent without digits is dropped, so "1E+" is 1.
  const ParseCase cases[] = {
      {"10", 10},
      {"  7", 7},
      {"\t\n 7", 7},
      {"1.5E1", 15},
      {"1D2", 100},
      {"1d2", 100},
      {"2e-1", 0.2},
      {"1E", 1},
      {"1E+", 1},
      {"ABC", 0},
      {"", 0},
      {"   ", 0},
      {"1 5", 15},
      {"- 5", -5},
      {"+5", 5},
      {"1\r\n\t5", 15},
      {"12ABC", 12},
      {"5+3", 5},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1 E 2", 100},
      {"0.1", 0.1},
      {"-", 0},
      {"007", 7},
      {"0.000123", 0.000123},
      {"123456789012345678901234", 1.2345678901234568e23},
      {"1E-400", 0},
      {"5E-324", 5e-324},
      {"1.7976931348623157E308", DBL_MAX},
      {"1.7976931348623158E308", DBL_MAX},  // below half a unit past the largest double
      {"30 seconds", 30},
  };
  ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, ReadsPrefixedIntegers) {
  // Without an H the digits are octal: "&17" is 8 + 7 = 15, and "&18" ends before the 8. Values up
  // to FFFF are taken as signed 16-bit, so "&H8000" is -32768 but "&H10000" is 65536. Longer ones
  // keep their low 32 bits. Unlike in decimal numbers, a blank ends the digits.
  const ParseCase cases[] = {
      {"&H1F", 31},      {"&h1f", 31},       {"&HFFFF", -1},      {"&H8000", -32768},
      {"&H7FFF", 32767}, {"&H10000", 65536}, {"&HFFFFFFFF", -1},  {"&H80000000", -2147483648.0},
      {"&17", 15},       {"&O17", 15},       {"&o17", 15},        {"&18", 1},
      {"&H-1F", -31},    {"&H+1F", 31},      {"&H1 F", 1},        {"&H", 0},
      {"&HG", 0},        {"&", 0},           {"&H-8000", -32768}, {"&H1FFFFFFFF", -1},
      {"  &H10", 16},
  };
  ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, AcceptsTypeMarksThatFitTheNumber) {
  const ParseCase cases[] = {
      {"12%", 12},    {"-32768%", -32768}, {"32767%", 32767},           {"1.5!", 1.5},
      {"1E3#", 1000}, {"40000&", 40000},   {"2147483647&", 2147483647}, {"1.2345@", 1.2345},
      {"12@", 12},    {"&HFFFF%", -1},     {"&H10000&", 65536},         {"12 %", 12},
      {"%", 0},       {"12%%", 12},
  };
  ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, StopsForMarksItCannotAcceptAndBeyondTheDoubleRange) {
  constexpr const char* kMismatch = "Type mismatch";
  constexpr const char* kOverflow = "Overflow";
  struct Case {
    std::string text;
    std::string message;
  };
  // The % and & marks look at how the number is written as well as its size: "1E2%" and "1.%" are
  // refused although both values are whole. The @ mark accepts four decimals but not five, and no
  // exponent.
  const Case cases[] = {
      {"1.5%", kMismatch},
      {"40000%", kMismatch},
      {"-32769%", kMismatch},
      {"1E2%", kMismatch},
      {"1.%", kMismatch},
      {"2147483648&", kMismatch},
      {"1.5&", kMismatch},
      {"1.23456@", kMismatch},
      {"1E2@", kMismatch},
      {"1E400", kOverflow},
      {"-1E400", kOverflow},
      {"1.8E308", kOverflow},
      {"1.7976931348623159E308", kOverflow},  // rounds past the largest double
      {"1E99999999999999", kOverflow},
  };
  for (const Case& c : cases) {
    TextMachine m;
    EXPECT_EQ(m.StopMessage([&] { ParseNumber(m.T(c.text)); }), c.message) << c.text;
  }
}

TEST(ParseNumber, LooksAtOnly128CharactersAfterTheLeadingBlanks) {
  TextMachine m;
  const std::string digits(128, '1');
  // The % would be refused after so large a number, but it is the 129th character and is not read.
  EXPECT_EQ(ParseNumber(m.T("   " + digits + "%")), ParseNumber(m.T(digits)));
  // The 127 blanks do not use up the window: the 1 and its 127 zeros fill it, and the 9 falls
  // outside.
  EXPECT_EQ(ParseNumber(m.T(std::string(127, ' ') + "1" + std::string(127, '0') + "9")), 1e127);
  // Only 128 digits are read, so 400 nines make about 1E128, not an overflow.
  EXPECT_EQ(m.StopMessage([&] { ParseNumber(m.T(std::string(400, '9'))); }), "");
  // The mark beyond the window is never seen, so it cannot be refused.
  EXPECT_EQ(ParseNumber(m.T(std::string(128, '0') + "5%")), 0);
}

TEST(ParseNumber, ReadsNothingBeyondTheText) {
  TextMachine m;
  const Text whole = m.T("12345");
  // The digits 345 follow these two in the source text, so reading on past the end could show up
  // as a larger number.
  const Text cut = MidText(whole, 1, 2);  // a text of its own: "12"
  EXPECT_EQ(ParseNumber(cut), 12);
  EXPECT_EQ(ParseNumber(m.T("1E")), 1);
  EXPECT_EQ(ParseNumber(m.T("&H")), 0);
}

}  // namespace
}  // namespace tolvar
