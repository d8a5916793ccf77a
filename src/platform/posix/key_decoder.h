// Turns the bytes a terminal sends for keys into the keys a PC keyboard BIOS
// reports: function, cursor and editing keys and Alt with a letter become 0
// and their PC scan code; a sequence it does not know is the key 0 and 0;
// every other byte is its own character. Cursor position reports, mouse
// reports and other answers of the terminal are no keys: they are dropped
// wherever they arrive.
//
// Bytes may arrive in pieces: the start of a sequence waits for the rest.
// When no more bytes come, Settle() takes what waits at face value, which is
// how a lone Escape becomes the key 27.
//
// In a UTF-8 locale a character beyond ASCII is one key press, whatever its
// number of bytes: the key of that character in code page 437, or 0 and 0
// where the code page has none. Otherwise every byte is a character.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

class KeyDecoder {
 public:
  enum class Characters { kOneByte, kUtf8 };
  explicit KeyDecoder(Characters characters = Characters::kOneByte) : characters_(characters) {}

  void Feed(std::string_view bytes);
  // The next whole key, if one has arrived.
  std::optional<KeyPress> Next();
  bool HasKey() const { return !keys_.empty(); }
  // True when the bytes waiting begin a sequence that more bytes may finish.
  bool AwaitingMore() const { return !pending_.empty(); }
  // No more bytes are coming for now: what waits becomes keys as it stands.
  void Settle();
  void Clear();
  // The bytes of the keys not yet taken and of an unfinished sequence, in
  // the order they came, handed back and forgotten.
  std::string TakeUnread();
  // How many cursor position reports have been dropped so far.
  int CursorReports() const { return cursorReports_; }

 private:
  void Decode(bool settled);
  // Each gives the bytes used, or 0 when the sequence is not complete yet.
  std::size_t DecodeEscape(bool settled);
  std::size_t DecodeControlSequence();
  std::size_t DecodeSingleShift();
  std::size_t DecodeUtf8Character(bool settled);
  void Emit(std::uint8_t character, std::uint8_t scan) { keys_.push_back({character, scan}); }

  Characters characters_;
  std::string pending_;
  std::deque<KeyPress> keys_;
  std::deque<std::string> sources_;  // the bytes each key in keys_ was made of
  int cursorReports_ = 0;
};

}  // namespace tolvar
