// The operations that cut, join, search and build texts. Each failing one
// stops with the address of its own caller, so the report names the line of
// the program that asked for it.
#include <cstddef>
#include <string_view>

#include "runtime/text.h"

namespace tolvar {
namespace {

[[noreturn]] void IllegalCall(const StringSpace& space, const void* where) {
  space.Errors().Stop(ErrorNumber::kIllegalFunctionCall, where);
}

}  // namespace

Text JoinText(const Text& a, const Text& b) {
  const void* where = TOLVAR_CALLER();
  if (a.Bytes().size() + b.Bytes().size() > kMaxTextLength) IllegalCall(a.Space(), where);
  return Text::Joined(a.Space(), a.Bytes(), b.Bytes(), where);
}

Text LeftText(const Text& s, Int16 n) {
  const void* where = TOLVAR_CALLER();
  if (n < 0) IllegalCall(s.Space(), where);
  return Text(s.Space(), s.Bytes().substr(0, static_cast<std::size_t>(n)), where);
}

Text MidText(const Text& s, Int16 start, Int16 n) {
  const void* where = TOLVAR_CALLER();
  if (start < 1 || n < 0) IllegalCall(s.Space(), where);
  const auto from = static_cast<std::size_t>(start) - 1;
  if (from >= s.Bytes().size()) return Text(s.Space(), {}, where);
  return Text(s.Space(), s.Bytes().substr(from, static_cast<std::size_t>(n)), where);
}

// The order of the tests matters: an empty s answers 0 even for a start
// that would otherwise be refused.
Int16 FindText(Int16 start, const Text& s, const Text& p) {
  const std::string_view text = s.Bytes();
  if (text.empty()) return 0;
  if (start < 1) IllegalCall(s.Space(), TOLVAR_CALLER());
  const auto from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return 0;
  if (p.Bytes().empty()) return start;
  const std::size_t found = text.find(p.Bytes(), from);
  if (found == std::string_view::npos) return 0;
  return static_cast<Int16>(found + 1);  // below 32768: a text is never longer
}

Text TrimRight(const Text& s) {
  const std::string_view text = s.Bytes();
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t keep = last == std::string_view::npos ? 0 : last + 1;
  return Text(s.Space(), text.substr(0, keep), TOLVAR_CALLER());
}

Text BlankText(StringSpace& space, Int16 n) {
  const void* where = TOLVAR_CALLER();
  if (n < 0) IllegalCall(space, where);
  return Text::Repeated(space, static_cast<std::size_t>(n), ' ', where);
}

Text CharText(StringSpace& space, Int16 code) {
  const void* where = TOLVAR_CALLER();
  if (code < 0 || code > 255) IllegalCall(space, where);
  const char byte = static_cast<char>(static_cast<unsigned char>(code));
  return Text(space, std::string_view(&byte, 1), where);
}

TextTable::TextTable(StringSpace& space, Int16 lowBound, Int16 highBound)
    : space_(&space), low_(lowBound), high_(highBound) {
  const int count = highBound >= lowBound ? highBound - lowBound + 1 : 0;
  slots_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) slots_.emplace_back(space);
}

Text& TextTable::At(Int16 index) {
  if (index < low_ || index > high_) {
    space_->Errors().Stop(ErrorNumber::kSubscriptOutOfRange, TOLVAR_CALLER());
  }
  return slots_[static_cast<std::size_t>(index - low_)];
}

const Text& TextTable::At(Int16 index) const {
  if (index < low_ || index > high_) {
    space_->Errors().Stop(ErrorNumber::kSubscriptOutOfRange, TOLVAR_CALLER());
  }
  return slots_[static_cast<std::size_t>(index - low_)];
}

}  // namespace tolvar
