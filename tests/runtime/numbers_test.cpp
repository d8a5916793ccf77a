/*
 * Checks how whole numbers become text and how doubles are stored as 16-bit and 32-bit integers.
 * The store functions round first and check the range afterwards, so a value slightly outside the
 * limits may still fit. One that does not fit stops with "Overflow", which StopMessage hands back
 * as text; an empty message means that no stop came.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "text_machine.h"

namespace tolvar {
namespace {

TEST(NumberText, SignOrBlankThenDigits) {
  struct Case {
    Int32 value;
    std::string text;
  };
  // A number that is not negative gets a blank where the minus sign would stand. The smallest
  // Int32 is included because its magnitude does not fit in an Int32.
  const Case cases[] = {
      {30, " 30"},
      {-5, "-5"},
      {0, " 0"},
      {-32768, "-32768"},
      {32767, " 32767"},
      {2147483647, " 2147483647"},
      {std::numeric_limits<Int32>::min(), "-2147483648"},
  };
  for (const Case& c : cases) {
    TextMachine m;
    EXPECT_EQ(NumberText(m.strings, c.value).Bytes(), c.text);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct StoreCase {
  double value;
  long long stored;  // when no stop is expected
  bool overflows;
};

TEST(StoreInt16, RoundsHalvesToEvenAndStopsOutsideTheRange) {
  // Halves go to the even neighbour, which makes the limits uneven: 32767.5 becomes 32768 and
  // overflows, while -32768.5 becomes -32768 and fits.
  const StoreCase cases[] = {
      {2.5, 2, false},       {3.5, 4, false},         {-2.5, -2, false},  {-3.5, -4, false},
      {0.5, 0, false},       {1.5, 2, false},         {2.4999, 2, false}, {2.5001, 3, false},
      {-0.4, 0, false},      {32767.4, 32767, false}, {32767.5, 0, true}, {-32768.5, -32768, false},
      {-32768.6, 0, true},   {40000, 0, true},        {kNaN, 0, true},    {kInfinity, 0, true},
      {-kInfinity, 0, true}, {1e300, 0, true},
  };
  for (const StoreCase& c : cases) {
    TextMachine m;
    Int16 stored = 0;
    const std::string message = m.StopMessage([&] { stored = StoreInt16(c.value, m.errors); });
    EXPECT_EQ(message, c.overflows ? "Overflow" : "") << c.value;
    if (!c.overflows) {
      EXPECT_EQ(stored, c.stored) << c.value;
    }
  }
}

TEST(StoreInt32, RoundsHalvesToEvenAndStopsOutsideTheRange) {
  // The same rule at 32 bits: 2147483647.5 rounds up to 2147483648 and overflows, while
  // -2147483648.5 rounds to the even -2147483648.
  const StoreCase cases[] = {
      {2.5, 2, false},
      {-2.5, -2, false},
      {2147483647.0, 2147483647, false},
      {2147483647.5, 0, true},
      {-2147483648.5, -2147483648LL, false},
      {-2147483649.0, 0, true},
      {4503599627370497.0, 0, true},  // above 2^52 every double is whole
      {kNaN, 0, true},
  };
  for (const StoreCase& c : cases) {
    TextMachine m;
    Int32 stored = 0;
    const std::string message = m.StopMessage([&] { stored = StoreInt32(c.value, m.errors); });
    EXPECT_EQ(message, c.overflows ? "Overflow" : "") << c.value;
    if (!c.overflows) {
      EXPECT_EQ(stored, c.stored) << c.value;
    }
  }
}

}  // namespace
}  // namespace tolvar
