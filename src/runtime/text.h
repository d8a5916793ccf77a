// Texts: values of 0 to 32767 bytes, any byte value, copied on assignment.
// Every live text counts against the run's string space.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "runtime/error_stop.h"
#include "runtime/integers.h"
#include "runtime/text_bytes.h"

namespace tolvar {

inline constexpr std::size_t kMaxTextLength = 32767;
inline constexpr std::size_t kStringSpaceBytes = std::size_t{60} * 1024;

// The fixed budget that every live text's bytes count against.
class StringSpace {
 public:
  explicit StringSpace(ErrorStop& errors, std::size_t budget = kStringSpaceBytes);

  std::size_t Budget() const { return budget_; }
  std::size_t Used() const { return used_; }
  std::size_t Free() const { return budget_ - used_; }
  ErrorStop& Errors() const { return errors_; }

  // Stops with "Out of string space" when the bytes do not fit.
  void Claim(std::size_t bytes, const void* where);
  void Release(std::size_t bytes);

 private:
  ErrorStop& errors_;
  std::size_t budget_;
  std::size_t used_ = 0;
};

class Text {
 public:
  explicit Text(StringSpace& space);
  // Stops with "Out of string space" when the bytes are longer than a text
  // holds or do not fit the string space.
  Text(StringSpace& space, std::string_view bytes, const void* where = nullptr);
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text();

  // Built in place, with no text in between: a followed by b, or `count`
  // copies of one byte. The same checks as the constructor above.
  static Text Joined(StringSpace& space, std::string_view a, std::string_view b, const void* where);
  static Text Repeated(StringSpace& space, std::size_t count, char byte, const void* where);

  std::string_view Bytes() const { return bytes_.View(); }
  StringSpace& Space() const { return *space_; }

  // Same length and the same bytes.
  bool operator==(const Text& other) const { return Bytes() == other.Bytes(); }

 private:
  StringSpace* space_;
  TextBytes bytes_;
};

// The text operations. Positions count from 1; every failure is an error stop.
Text JoinText(const Text& a, const Text& b);
Text LeftText(const Text& s, Int16 n);
Text MidText(const Text& s, Int16 start, Int16 n = 32767);
Int16 FindText(Int16 start, const Text& s, const Text& p);
Int16 TextLength(const Text& s);
Text TrimRight(const Text& s);
Text BlankText(StringSpace& space, Int16 n);
Text CharText(StringSpace& space, Int16 code);
// The first byte, or null for an empty text (which a caller must not read through).
const unsigned char* TextAddress(const Text& s);

// A table of texts with bounds fixed when it is made; an index outside them
// stops with "Subscript out of range".
class TextTable {
 public:
  TextTable(StringSpace& space, Int16 lowBound, Int16 highBound);
  Text& At(Int16 index);
  const Text& At(Int16 index) const;
  Int16 LowBound() const { return low_; }
  Int16 HighBound() const { return high_; }

 private:
  StringSpace* space_;
  Int16 low_;
  Int16 high_;
  std::vector<Text> slots_;
};

}  // namespace tolvar
