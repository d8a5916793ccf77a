#include "platform/posix/key_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace tolvar {
namespace {

constexpr char kEscape = '\x1b';
constexpr std::size_t kIncomplete = 0;
// Parameter and intermediate bytes a sequence may hold before it is taken
// for typed text after all; the longest report (SGR mouse) needs about 20.
constexpr std::size_t kLongestParameters = 32;
// A paste comes between "ESC [ 200 ~" and "ESC [ 201 ~".
constexpr std::string_view kPasteStartNumber = "200";
constexpr std::string_view kPasteEndNumber = "201";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// PC scan codes of the keys without a character.
constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83, kF1 = 59, kF6 = 64,
                       kF11 = 133, kF12 = 134, kBackTab = 15;

// Alt with a letter: the scan code of the letter's key, a to z.
constexpr std::uint8_t kAltScanOfLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// "ESC [ letter" and "ESC O letter": the key of the final letter.
struct LetterKey {
  char final;
  std::uint8_t scan;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp},  {'B', kDown}, {'C', kRight},  {'D', kLeft},   {'H', kHome},
    {'F', kEnd}, {'P', kF1},   {'Q', kF1 + 1}, {'R', kF1 + 2}, {'S', kF1 + 3},
};

// "ESC [ number ~" (VT220 style): the key of the number.
struct NumberKey {
  int number;
  std::uint8_t scan;
};
constexpr NumberKey kNumberKeys[] = {
    {1, kHome},     {2, kInsert},  {3, kDelete},  {4, kEnd},  {5, kPageUp},
    {6, kPageDown}, {7, kHome},    {8, kEnd},     {11, kF1},  {12, kF1 + 1},
    {13, kF1 + 2},  {14, kF1 + 3}, {15, kF1 + 4}, {17, kF6},  {18, kF6 + 1},
    {19, kF6 + 2},  {20, kF6 + 3}, {21, kF6 + 4}, {23, kF11}, {24, kF12},
};

// 0 when the sequence names no key.
std::uint8_t ScanOfFinalLetter(char final) {
  for (const LetterKey& key : kLetterKeys) {
    if (key.final == final) return key.scan;
  }
  return 0;
}

std::uint8_t ScanOfTildeNumber(int number) {
  for (const NumberKey& key : kNumberKeys) {
    if (key.number == number) return key.scan;
  }
  return 0;
}

// "ESC [ row ; column R": two numbers and nothing else. Shift-F3 of some
// terminals looks the same ("ESC [ 1 ; 2 R") and is taken for a report.
bool IsCursorReport(std::string_view parameters, char final) {
  if (final != 'R') return false;
  const std::size_t separator = parameters.find(';');
  if (separator == std::string_view::npos || separator == 0 || separator + 1 == parameters.size()) {
    return false;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i != separator && !std::isdigit(static_cast<unsigned char>(parameters[i]))) return false;
  }
  return true;
}

// Intermediate bytes (0x20 to 0x2F) come only in the terminal's answers
// (mode reports "$ y", locator reports "& w"), never in a key.
bool HasIntermediate(std::string_view parameters) {
  return std::any_of(parameters.begin(), parameters.end(),
                     [](char c) { return c >= 0x20 && c <= 0x2F; });
}

// The urxvt mouse report "ESC [ button ; column ; row M": three numbers.
// (The SGR form starts with '<' and is dropped with the other private
// sequences.)
bool IsUrxvtMouseReport(std::string_view parameters, char final) {
  if (final != 'M') return false;
  int numbers = 1;
  for (char c : parameters) {
    if (c == ';') {
      ++numbers;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return numbers == 3;
}

bool IsTwoByteUtf8Lead(char c) { return Utf8LeadLength(static_cast<unsigned char>(c)) == 2; }

// The first parameter; any number too large for a key is as good as 9999.
int LeadingNumber(std::string_view parameters) {
  int number = 0;
  for (char c : parameters) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    number = std::min(number * 10 + (c - '0'), 9999);
  }
  return number;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsContinuation(char c) { return IsUtf8Continuation(static_cast<unsigned char>(c)); }

// Bytes of the UTF-8 character that `lead` starts; 0 for a byte that starts none.
std::size_t Utf8Length(char lead) { return Utf8LeadLength(static_cast<unsigned char>(lead)); }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t nowMilliseconds) {
  // The bytes waiting have already waited too long for these to join them.
  Expire(nowMilliseconds);
  if (bytes.empty()) return;
  lastByteAt_ = nowMilliseconds;
  pending_.append(bytes);
  Decode(false);
}

std::optional<std::uint64_t> KeyDecoder::SequenceDeadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByteAt_ + kSequenceGapMilliseconds;
}

std::optional<std::uint64_t> KeyDecoder::PasteDeadline() const {
  if (!inPaste_) return std::nullopt;
  return lastByteAt_ + kPasteSilenceMilliseconds;
}

void KeyDecoder::Expire(std::uint64_t nowMilliseconds) {
  if (inPaste_ && nowMilliseconds >= *PasteDeadline()) {
    inPaste_ = false;
    pasteEndMatched_ = 0;
  }
  if (!pending_.empty() && nowMilliseconds >= *SequenceDeadline()) Decode(true);
}

std::optional<KeyPress> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const KeyPress key = keys_.front();
  keys_.pop_front();
  sources_.pop_front();
  return key;
}

void KeyDecoder::Settle() { Decode(true); }

void KeyDecoder::Clear() {
  pending_.clear();
  keys_.clear();
  sources_.clear();
}

std::string KeyDecoder::TakeUnread() {
  std::string bytes;
  for (const std::string& source : sources_) bytes += source;
  bytes += pending_;
  keys_.clear();
  sources_.clear();
  pending_.clear();
  return bytes;
}

void KeyDecoder::Decode(bool settled) {
  while (!pending_.empty()) {
    if (inPaste_) {
      SkipPasted();
      continue;
    }
    std::size_t used = 1;
    if (pending_[0] == kEscape) {
      used = DecodeEscape(settled);
      if (used == kIncomplete) return;
    } else if (characters_ == Characters::kUtf8 && Utf8Length(pending_[0]) > 1) {
      used = DecodeUtf8Character(settled);
      if (used == kIncomplete) return;
    } else {
      Emit(static_cast<std::uint8_t>(pending_[0]), 0);
    }
    // Each step makes one key or none (a report, a mouse event). A paste
    // is not handed back: its bytes are not kept.
    if (keys_.size() > sources_.size()) {
      sources_.push_back(inPaste_ ? std::string() : pending_.substr(0, used));
    }
    pending_.erase(0, used);
  }
}

void KeyDecoder::SkipPasted() {
  std::size_t at = 0;
  while (at < pending_.size() && pasteEndMatched_ < kPasteEnd.size()) {
    const char byte = pending_[at++];
    if (byte == kPasteEnd[pasteEndMatched_]) {
      ++pasteEndMatched_;
    } else {
      // The marker's only Escape is its first byte, so a mismatch can only
      // be the start of the marker again.
      pasteEndMatched_ = byte == kEscape ? 1 : 0;
    }
  }
  if (pasteEndMatched_ == kPasteEnd.size()) {
    inPaste_ = false;
    pasteEndMatched_ = 0;
  }
  pending_.erase(0, at);
}

std::size_t KeyDecoder::DecodeEscape(bool settled) {
  std::size_t used = kIncomplete;
  if (pending_.size() >= 2) {
    const char second = pending_[1];
    if (second == '[') {
      used = DecodeControlSequence(settled);
    } else if (second == 'O' && (pending_.size() >= 3 || !settled)) {
      used = DecodeSingleShift();
    } else if (IsLetter(second)) {
      Emit(0, kAltScanOfLetter[std::tolower(static_cast<unsigned char>(second)) - 'a']);
      used = 2;
    } else {
      Emit(27, 0);
      used = 1;
    }
  }
  // Nothing more is coming: the Escape key itself, the rest as typed.
  if (used == kIncomplete && settled) {
    Emit(27, 0);
    used = 1;
  }
  return used;
}

std::size_t KeyDecoder::DecodeControlSequence(bool settled) {
  // The Linux console sends F1 to F5 as "ESC [ [ A" to "ESC [ [ E".
  if (pending_.size() >= 3 && pending_[2] == '[') {
    if (pending_.size() < 4) return kIncomplete;
    const char final = pending_[3];
    const bool known = final >= 'A' && final <= 'E';
    Emit(0, known ? static_cast<std::uint8_t>(kF1 + final - 'A') : 0);
    return 4;
  }
  // X10 and normal mouse reports, and their UTF-8 extended form.
  if (pending_.size() >= 3 && pending_[2] == 'M') return DecodeMouseBytes(settled);
  std::size_t at = 2;
  while (at < pending_.size() && pending_[at] >= 0x20 && pending_[at] <= 0x3F) ++at;
  if (at == pending_.size() && at - 2 <= kLongestParameters) return kIncomplete;
  const char final = at < pending_.size() ? pending_[at] : '\0';
  if (final < 0x40 || final > 0x7E || at - 2 > kLongestParameters) {
    // Not a sequence after all: the Escape key, then the bytes as typed.
    Emit(27, 0);
    return 1;
  }
  const std::string_view parameters = std::string_view(pending_).substr(2, at - 2);
  // Private sequences (SGR mouse reports, device answers), answers with
  // intermediates and urxvt mouse reports are no keys, and a cursor position
  // report is the terminal's answer, whenever it comes. Modifiers after a
  // ';' are dropped: Ctrl-Up is still Up.
  if ((!parameters.empty() && !std::isdigit(static_cast<unsigned char>(parameters[0]))) ||
      HasIntermediate(parameters) || IsUrxvtMouseReport(parameters, final)) {
    return at + 1;
  }
  if (final == '~' && parameters == kPasteStartNumber) {
    inPaste_ = true;
    Emit(0, 0);  // the PC had no paste: a key press that names no key
    return at + 1;
  }
  // The end of a paste whose start was not seen (thrown away with the input).
  if (final == '~' && parameters == kPasteEndNumber) return at + 1;
  if (IsCursorReport(parameters, final)) {
    ++cursorReports_;
    return at + 1;
  }
  const int number = LeadingNumber(parameters);
  std::uint8_t scan = 0;
  if (final == '~') {
    scan = ScanOfTildeNumber(number);
  } else if (final == 'Z') {
    scan = kBackTab;
  } else if (number <= 1) {
    scan = ScanOfFinalLetter(final);
  }
  // A key this table does not know is still a key press.
  Emit(0, scan);
  return at + 1;
}

// "ESC [ M" and three values (button, column, row), each 32 more than its
// number: one byte each, possibly above 127, or, in the UTF-8 extended form,
// a value above 127 as two bytes of UTF-8. A byte that starts two bytes of
// UTF-8 and a continuation byte after it are taken for one value; only a
// terminal of 96 rows and 162 columns can send that pair as two values.
// A report cut short is dropped as far as it came.
std::size_t KeyDecoder::DecodeMouseBytes(bool settled) {
  std::size_t at = 3;
  for (int value = 0; value < 3; ++value) {
    if (at == pending_.size()) return settled ? at : kIncomplete;
    const bool lead = IsTwoByteUtf8Lead(pending_[at]);
    if (lead && at + 1 < pending_.size()) {
      at += IsContinuation(pending_[at + 1]) ? 2 : 1;
    } else if (lead && !settled) {
      return kIncomplete;
    } else {
      ++at;
    }
  }
  return at;
}

std::size_t KeyDecoder::DecodeSingleShift() {
  if (pending_.size() < 3) return kIncomplete;
  const char final = pending_[2];
  if (final == 'M') {
    Emit(13, 0);  // Enter on the keypad
  } else {
    Emit(0, ScanOfFinalLetter(final));
  }
  return 3;
}

// One key for the whole character, once all its bytes are there. A lead byte
// that no continuation follows is a character of its own, as typed.
std::size_t KeyDecoder::DecodeUtf8Character(bool settled) {
  const std::size_t length = Utf8Length(pending_[0]);
  std::size_t at = 1;
  while (at < length && at < pending_.size() && IsContinuation(pending_[at])) ++at;
  if (at < length && at == pending_.size() && !settled) return kIncomplete;
  if (at < length) {
    Emit(static_cast<std::uint8_t>(pending_[0]), 0);
    return 1;
  }
  // A character the code page lacks is still a key press.
  Emit(Cp437CodeOfGlyph(std::string_view(pending_).substr(0, length)).value_or(0), 0);
  return length;
}

}  // namespace tolvar
