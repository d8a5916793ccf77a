// The numeric value at the start of a text: "&H", "&O" and "&" integers,
// decimal numbers with blanks inside, exponents, and the type marks.
//
// Reading is bounded by a window of the text, so nothing past its end is
// ever looked at. Decimal digits are gathered into a 64-bit integer and a
// power of ten and scaled in long double (64-bit significand on x86-64),
// then rounded once to double.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/numbers.h"

namespace tolvar {
namespace {

constexpr std::size_t kWindow = 128;
constexpr int kKeptDigits = 19;        // every 19-digit integer fits in 64 bits
constexpr int kExponentCap = 100'000;  // far beyond any double; no int overflow
constexpr int kLargestExactPower = LDBL_MANT_DIG >= 64 ? 27 : 22;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return position_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  void Skip() { ++position_; }
  // Skips what a decimal number may hold anywhere inside it.
  void SkipInnerBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
      Skip();
    }
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// What the type marks look at, besides the value itself.
struct NumberForm {
  double value = 0;
  bool whole = true;  // written without point or exponent
  bool exponent = false;
  int fractionDigits = 0;
};

int DigitValue(char c, int base) {
  int digit = 99;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  return digit < base ? digit : -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// --- "&H", "&O" and bare "&" -------------------------------------------------

NumberForm ReadPrefixed(Cursor& cursor) {
  cursor.Skip();  // the '&'
  int base = 8;
  if (cursor.Peek() == 'H' || cursor.Peek() == 'h') {
    base = 16;
    cursor.Skip();
  } else if (cursor.Peek() == 'O' || cursor.Peek() == 'o') {
    cursor.Skip();
  }
  const bool negative = cursor.Peek() == '-';
  if (negative || cursor.Peek() == '+') cursor.Skip();
  // Unsigned, so digits beyond 32 bits wrap instead of overflowing.
  std::uint32_t bits = 0;
  for (int digit; (digit = DigitValue(cursor.Peek(), base)) >= 0; cursor.Skip()) {
    bits = bits * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  if (negative) bits = 0u - bits;
  NumberForm form;
  form.value = (bits >> 16) == 0 ? Wrap16(bits) : Wrap32(bits);
  return form;
}

// --- Decimal numbers -----------------------------------------------------------

// A decimal number as significand x 10^scale, before it is scaled.
struct DecimalDigits {
  bool negative = false;
  bool anyDigit = false;
  std::uint64_t significand = 0;
  int kept = 0;   // significant digits in the significand
  int scale = 0;  // power of ten of the significand's last digit
  NumberForm form;
};

void TakeMantissaDigit(DecimalDigits& d, int digit, bool afterPoint) {
  d.anyDigit = true;
  if (afterPoint) ++d.form.fractionDigits;
  const bool leadingZero = d.significand == 0 && digit == 0;
  if (!leadingZero && d.kept < kKeptDigits) {
    d.significand = d.significand * 10 + static_cast<std::uint64_t>(digit);
    ++d.kept;
    if (afterPoint) --d.scale;
  } else if (leadingZero && afterPoint) {
    --d.scale;
  } else if (!leadingZero && !afterPoint) {
    ++d.scale;  // a dropped integer digit still counts a place
  }
}

void ReadMantissa(Cursor& cursor, DecimalDigits& d) {
  bool afterPoint = false;
  for (;; cursor.Skip()) {
    cursor.SkipInnerBlanks();
    const char c = cursor.Peek();
    if (IsDigit(c)) {
      TakeMantissaDigit(d, c - '0', afterPoint);
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      d.form.whole = false;
    } else {
      return;
    }
  }
}

// An exponent without digits counts as 0.
int ReadExponent(Cursor& cursor) {
  cursor.Skip();  // E, e, D or d
  cursor.SkipInnerBlanks();
  const bool negative = cursor.Peek() == '-';
  if (negative || cursor.Peek() == '+') cursor.Skip();
  int exponent = 0;
  for (cursor.SkipInnerBlanks(); IsDigit(cursor.Peek()); cursor.SkipInnerBlanks()) {
    exponent = exponent * 10 + (cursor.Peek() - '0');
    if (exponent > kExponentCap) exponent = kExponentCap;
    cursor.Skip();
  }
  return negative ? -exponent : exponent;
}

long double PowerOfTen(int exponent) {
  long double power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;  // exact up to kLargestExactPower
  return power;
}

// significand x 10^exponent in long double; exponent stays within a few
// hundred, so nothing here overflows the long double range.
long double Scale(std::uint64_t significand, int exponent) {
  const auto value = static_cast<long double>(significand);
  if (exponent >= 0) {
    return exponent <= kLargestExactPower ? value * PowerOfTen(exponent)
                                          : value * std::pow(10.0L, exponent);
  }
  return -exponent <= kLargestExactPower ? value / PowerOfTen(-exponent)
                                         : value / std::pow(10.0L, -exponent);
}

// The magnitude rounded to double; "Overflow" when it would round past the
// largest double, checked before any conversion could leave the range.
double ToDouble(const DecimalDigits& d, int exponent, ErrorStop& errors, const void* where) {
  if (d.significand == 0) return 0;
  const int power = d.scale + exponent;
  // The value lies in [10^(kept-1+power), 10^(kept+power)).
  if (d.kept - 1 + power > DBL_MAX_10_EXP) errors.Stop(ErrorNumber::kOverflow, where);
  if (d.kept + power < DBL_MIN_10_EXP - DBL_DIG - 10) return 0;
  const long double magnitude = Scale(d.significand, power);
  const long double largest = DBL_MAX;
  // Half a unit in the last place (2^970) above the largest double rounds up to
  // infinity, its significand being odd.
  const long double roundsToInfinity = largest + 0x1p970L;
  if (!(magnitude < roundsToInfinity)) errors.Stop(ErrorNumber::kOverflow, where);
  return magnitude > largest ? DBL_MAX : static_cast<double>(magnitude);
}

NumberForm ReadDecimal(Cursor& cursor, ErrorStop& errors, const void* where) {
  DecimalDigits d;
  d.negative = cursor.Peek() == '-';
  if (d.negative || cursor.Peek() == '+') cursor.Skip();
  ReadMantissa(cursor, d);
  if (!d.anyDigit) return NumberForm{};
  int exponent = 0;
  const char c = cursor.Peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    exponent = ReadExponent(cursor);
    d.form.whole = false;
    d.form.exponent = true;
  }
  cursor.SkipInnerBlanks();
  const double magnitude = ToDouble(d, exponent, errors, where);
  d.form.value = d.negative ? -magnitude : magnitude;
  return d.form;
}

// --- Type marks ------------------------------------------------------------------

bool MarkAccepted(char mark, const NumberForm& form) {
  switch (mark) {
    case '!':
    case '#':
      return true;
    case '%':
      return form.whole && form.value >= -32768.0 && form.value <= 32767.0;
    case '&':
      return form.whole && form.value >= -2147483648.0 && form.value <= 2147483647.0;
    case '@': {
      // The range of a 64-bit count of ten-thousandths.
      constexpr double kCurrencyLimit = 922337203685477.5807;
      return !form.exponent && form.fractionDigits <= 4 && form.value >= -kCurrencyLimit &&
             form.value <= kCurrencyLimit;
    }
    default:
      return true;  // not a mark: the number simply ends there
  }
}

std::string_view LookedAt(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return {};
  return text.substr(start, kWindow);
}

}  // namespace

double ParseNumber(const Text& text) {
  const void* where = TOLVAR_CALLER();
  ErrorStop& errors = text.Space().Errors();
  Cursor cursor(LookedAt(text.Bytes()));
  const NumberForm form =
      cursor.Peek() == '&' ? ReadPrefixed(cursor) : ReadDecimal(cursor, errors, where);
  if (!MarkAccepted(cursor.Peek(), form)) errors.Stop(ErrorNumber::kTypeMismatch, where);
  return form.value;
}

}  // namespace tolvar
