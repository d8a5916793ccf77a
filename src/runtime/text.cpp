/*
 * Keeps the string space's count equal to the bytes that live texts hold. Building or copying a
 * text claims its length before the bytes are stored, a move carries the claim along, and the
 * destructor gives it back. Claim does not return when space runs out.
 */
#include "runtime/text.h"

#include <string>
#include <utility>

namespace tolvar {

StringSpace::StringSpace(ErrorStop& errors, std::size_t budget)
    : errors_(errors), budget_(budget) {}

void StringSpace::Claim(std::size_t bytes, const void* where) {
  // Compared with what is free, not added to used_ first, so a huge request cannot wrap past the
  // test.
  if (bytes > Free()) errors_.Stop(ErrorNumber::kOutOfStringSpace, where);
  used_ += bytes;
}

void StringSpace::Release(std::size_t bytes) { used_ -= bytes; }

Text::Text(StringSpace& space) : space_(&space) {}

Text::Text(StringSpace& space, std::string_view bytes, const void* where) : space_(&space) {
  if (where == nullptr) where = TOLVAR_CALLER();
  if (bytes.size() > kMaxTextLength) space.Errors().Stop(ErrorNumber::kOutOfStringSpace, where);
  space.Claim(bytes.size(), where);
  bytes_.Assign(bytes);
}

Text Text::Joined(StringSpace& space, std::string_view a, std::string_view b, const void* where) {
  Text joined(space);
  const std::size_t length = a.size() + b.size();
  if (length > kMaxTextLength) space.Errors().Stop(ErrorNumber::kOutOfStringSpace, where);
  space.Claim(length, where);
  char* out = joined.bytes_.Overwrite(length);
  std::char_traits<char>::copy(out, a.data(), a.size());
  std::char_traits<char>::copy(out + a.size(), b.data(), b.size());
  return joined;
}

Text Text::Repeated(StringSpace& space, std::size_t count, char byte, const void* where) {
  Text repeated(space);
  if (count > kMaxTextLength) space.Errors().Stop(ErrorNumber::kOutOfStringSpace, where);
  space.Claim(count, where);
  std::char_traits<char>::assign(repeated.bytes_.Overwrite(count), count, byte);
  return repeated;
}

Text::Text(const Text& other) : space_(other.space_) {
  space_->Claim(other.bytes_.Size(), TOLVAR_CALLER());
  bytes_ = other.bytes_;
}

// The source is left with size 0, so its destructor releases nothing.
Text::Text(Text&& other) noexcept : space_(other.space_), bytes_(std::move(other.bytes_)) {}

// Old and new bytes count together for a moment: with 20000 held and a 25000-byte source, 16440 of
// 61440 are free, so the copy stops.
Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  // Claim first: a failed copy leaves the old value standing.
  other.space_->Claim(other.bytes_.Size(), TOLVAR_CALLER());
  space_->Release(bytes_.Size());
  space_ = other.space_;
  bytes_ = other.bytes_;
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  // Without this test the release would uncount bytes the text still holds.
  if (this == &other) return *this;
  space_->Release(bytes_.Size());
  space_ = other.space_;
  bytes_ = std::move(other.bytes_);
  return *this;
}

Text::~Text() { space_->Release(bytes_.Size()); }

}  // namespace tolvar

namespace tolvar {

Int16 TextLength(const Text& s) { return static_cast<Int16>(s.Bytes().size()); }

// The address holds only while this text lives unchanged; short texts keep their bytes inside the
// object.
const unsigned char* TextAddress(const Text& s) {
  if (s.Bytes().empty()) return nullptr;
  return reinterpret_cast<const unsigned char*>(s.Bytes().data());
}

}  // namespace tolvar
