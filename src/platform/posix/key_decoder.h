// Turns the bytes a terminal sends for keys into the keys a PC keyboard BIOS
// reports: function, cursor and editing keys and Alt with a letter become 0
// and their PC scan code; a sequence it does not know is the key 0 and 0;
// every other byte is its own character. Cursor position reports, mouse
// reports in every form (X10 and normal, UTF-8 extended, SGR, urxvt) and
// other answers of the terminal are no keys: they are dropped wherever they
// arrive.
//
// A bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) is one key press, 0 and 0,
// made as its start marker arrives; what follows up to its end marker is
// swallowed, however long it is and however many Escapes it holds, and never
// handed back. A paste whose end marker never comes ends after
// kPasteSilenceMilliseconds without a byte.
//
// Bytes may arrive in pieces: the start of a sequence waits for the rest as
// long as a slow link needs. Every byte is fed with the time it arrived; when
// kSequenceGapMilliseconds pass after the last one (Expire, or the next
// Feed), or when the caller knows no more bytes are coming (Settle), what
// waits is taken at face value, which is how a lone Escape becomes the key 27.
//
// In a UTF-8 locale a character beyond ASCII is one key press, whatever its
// number of bytes: the key of that character in code page 437, or 0 and 0
// where the code page has none. Otherwise every byte is a character.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// The longest pause between two bytes of one key sequence. A link that is
// slow or congested spreads a sequence over a few hundred milliseconds; a
// lone Escape counts this much later, which a wait measured in seconds does
// not notice (tmux waits as long; vim and ncurses wait 100 ms to 1 s).
inline constexpr std::uint64_t kSequenceGapMilliseconds = 500;
// A paste that goes silent this long without its end marker has ended.
inline constexpr std::uint64_t kPasteSilenceMilliseconds = 1000;

class KeyDecoder {
 public:
  enum class Characters { kOneByte, kUtf8 };
  explicit KeyDecoder(Characters characters = Characters::kOneByte) : characters_(characters) {}

  // `bytes` arrived at `nowMilliseconds` (any clock that only goes forward).
  void Feed(std::string_view bytes, std::uint64_t nowMilliseconds = 0);
  // The next whole key, if one has arrived.
  std::optional<KeyPress> Next();
  bool HasKey() const { return !keys_.empty(); }
  // True when the bytes waiting begin a sequence that more bytes may finish.
  bool AwaitingMore() const { return !pending_.empty(); }
  // When the bytes waiting will be taken as they stand, unless more come.
  std::optional<std::uint64_t> SequenceDeadline() const;
  // Inside a paste whose end marker has not come yet.
  bool InPaste() const { return inPaste_; }
  // When an unfinished paste ends by its silence, unless more bytes come.
  std::optional<std::uint64_t> PasteDeadline() const;
  // Applies the time limits as of `nowMilliseconds`.
  void Expire(std::uint64_t nowMilliseconds);
  // No more bytes are coming for now: what waits becomes keys as it stands.
  // A paste goes on: only its end marker or its silence ends it.
  void Settle();
  // Forgets the keys and half sequences; a paste still arriving is still
  // swallowed.
  void Clear();
  // The bytes of the keys not yet taken and of an unfinished sequence, in
  // the order they came, handed back and forgotten. A paste is never among
  // them.
  std::string TakeUnread();
  // How many cursor position reports have been dropped so far.
  int CursorReports() const { return cursorReports_; }

 private:
  void Decode(bool settled);
  // Each gives the bytes used, or 0 when the sequence is not complete yet.
  std::size_t DecodeEscape(bool settled);
  std::size_t DecodeControlSequence(bool settled);
  std::size_t DecodeMouseBytes(bool settled);
  std::size_t DecodeSingleShift();
  std::size_t DecodeUtf8Character(bool settled);
  // Swallows pasted bytes up to and including the end marker.
  void SkipPasted();
  void Emit(std::uint8_t character, std::uint8_t scan) { keys_.push_back({character, scan}); }

  Characters characters_;
  std::string pending_;
  std::deque<KeyPress> keys_;
  std::deque<std::string> sources_;  // the bytes each key in keys_ was made of
  std::uint64_t lastByteAt_ = 0;
  bool inPaste_ = false;
  std::size_t pasteEndMatched_ = 0;  // bytes of the end marker seen so far
  int cursorReports_ = 0;
};

}  // namespace tolvar
