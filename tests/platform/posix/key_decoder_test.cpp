#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tolvar {

// Internal to this file: failures show the keys, not their bytes.
static void PrintTo(const KeyPress& key, std::ostream* out) {
  *out << "{" << int{key.character} << ", " << int{key.scan} << "}";
}

namespace {

std::vector<KeyPress> DecodeAll(KeyDecoder& decoder) {
  std::vector<KeyPress> keys;
  while (auto key = decoder.Next()) keys.push_back(*key);
  return keys;
}

// Decodes bytes that arrived at once, then settles as the host does when no
// more bytes follow.
std::vector<KeyPress> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Settle();
  return DecodeAll(decoder);
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<KeyPress> keys;
};

const KeyCase kKeyCases[] = {
    {"F1 as SS3", "\x1bOP", {{0, 59}}},
    {"F1 as CSI", "\x1b[11~", {{0, 59}}},
    {"F1 on the Linux console", "\x1b[[A", {{0, 59}}},
    {"F4 as SS3", "\x1bOS", {{0, 62}}},
    {"F5", "\x1b[15~", {{0, 63}}},
    {"F6", "\x1b[17~", {{0, 64}}},
    {"F10", "\x1b[21~", {{0, 68}}},
    {"F11", "\x1b[23~", {{0, 133}}},
    {"F12", "\x1b[24~", {{0, 134}}},
    {"Up as CSI", "\x1b[A", {{0, 72}}},
    {"Up as SS3", "\x1bOA", {{0, 72}}},
    {"Down", "\x1b[B", {{0, 80}}},
    {"Right", "\x1b[C", {{0, 77}}},
    {"Left as SS3", "\x1bOD", {{0, 75}}},
    {"Home as CSI", "\x1b[H", {{0, 71}}},
    {"Home as SS3", "\x1bOH", {{0, 71}}},
    {"Home as VT220", "\x1b[1~", {{0, 71}}},
    {"End as CSI", "\x1b[F", {{0, 79}}},
    {"End as SS3", "\x1bOF", {{0, 79}}},
    {"End as VT220", "\x1b[4~", {{0, 79}}},
    {"Page Up", "\x1b[5~", {{0, 73}}},
    {"Page Down", "\x1b[6~", {{0, 81}}},
    {"Insert", "\x1b[2~", {{0, 82}}},
    {"Delete", "\x1b[3~", {{0, 83}}},
    {"Ctrl-Up keeps the key, drops the modifier", "\x1b[1;5A", {{0, 72}}},
    {"Shift-F5 keeps the key", "\x1b[15;2~", {{0, 63}}},
    {"Alt-x", "\x1bx", {{0, 45}}},
    {"Alt-Q upper case", "\x1bQ", {{0, 16}}},
    {"Alt-O with nothing after it", "\x1bO", {{0, 24}}},
    {"lone Escape", "\x1b", {{27, 0}}},
    {"Escape twice", "\x1b\x1b", {{27, 0}, {27, 0}}},
    {"Escape then a digit",
     "\x1b"
     "5",
     {{27, 0}, {'5', 0}}},
    {"unfinished CSI", "\x1b[", {{27, 0}, {'[', 0}}},
    {"Ctrl-C is a key", "\x03", {{3, 0}}},
    {"Enter", "\r", {{13, 0}}},
    {"keypad Enter", "\x1bOM", {{13, 0}}},
    {"plain text", "ab", {{'a', 0}, {'b', 0}}},
    {"a key between characters", "a\x1b[Ab", {{'a', 0}, {0, 72}, {'b', 0}}},
    {"an unknown tilde key is one key", "\x1b[99~x", {{0, 0}, {'x', 0}}},
    {"F13 is one key", "\x1b[25~", {{0, 0}}},
    {"keypad 5 is one key", "\x1b[E", {{0, 0}}},
    {"an unknown SS3 key is one key", "\x1bOj", {{0, 0}}},
    {"an unknown Linux console key is one key", "\x1b[[Z", {{0, 0}}},
    {"an SGR mouse press is no key", "\x1b[<0;3;4M", {}},
    {"an SGR mouse release is no key", "\x1b[<0;213;104m", {}},
    {"an X10 mouse report is no key", "\x1b[M !!x", {{'x', 0}}},
    {"an X10 report with bytes above 127", "\x1b[M`\xff\x80x", {{'x', 0}}},
    {"a UTF-8 extended mouse report is no key", "\x1b[M \xc4\x80\xc3\xbfx", {{'x', 0}}},
    {"an X10 report of a wide column before a row byte", "\x1b[M \xc5!x", {{'x', 0}}},
    {"a urxvt mouse report is no key", "\x1b[32;10;5Mx", {{'x', 0}}},
    {"two numbers before M are a key", "\x1b[1;5M", {{0, 0}}},
    {"a mode report is no key", "\x1b[?2004;2$y", {}},
    {"an answer with an intermediate is no key", "\x1b[4;1$y", {}},
    {"a sequence too long to be one is Escape and text", "\x1b[" + std::string(33, '1') + "~",
     [] {
       std::vector<KeyPress> keys{{27, 0}, {'[', 0}};
       keys.insert(keys.end(), 33, KeyPress{'1', 0});
       keys.push_back({'~', 0});
       return keys;
     }()},
    {"the longest parameters of a sequence", "\x1b[" + std::string(31, '0') + "2~", {{0, 82}}},
    {"a paste is one key", "\x1b[200~ls -l\r\x1b[201~x", {{0, 0}, {'x', 0}}},
    {"a paste holding Escapes and a false end",
     "\x1b[200~a\x1b\x1b[20\x1b[201\x1b[A\x1b[201~x",
     {{0, 0}, {'x', 0}}},
    {"an end marker without its start is no key", "\x1b[201~x", {{'x', 0}}},
    {"a cursor report is no key", "\x1b[12;40R", {}},
    {"a cursor report between keys", "a\x1b[3;1Rb", {{'a', 0}, {'b', 0}}},
    {"F3 without numbers is still F3", "\x1b[R", {{0, 61}}},
};

TEST(KeyDecoding, TerminalSequencesBecomePcKeys) {
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
  }
}

// Every sequence split at every byte boundary: a gap just under the limit
// joins the two parts, a gap of the limit takes the first part as it stands.
TEST(KeyDecoding, AGapUnderTheLimitJoinsASequenceAndAGapOfTheLimitSplitsIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyPress> keys;
  };
  const Case cases[] = {
      {"F5", "\x1b[15~", {{0, 63}}},
      {"Up as SS3", "\x1bOA", {{0, 72}}},
      {"an X10 mouse report", "\x1b[M !!", {}},
      {"a UTF-8 extended mouse report", "\x1b[M \xc4\x80!", {}},
      {"an SGR mouse report", "\x1b[<0;3;4M", {}},
      {"a urxvt mouse report", "\x1b[32;10;5M", {}},
      {"a cursor report", "\x1b[12;40R", {}},
      {"a paste", "\x1b[200~ab\x1b[201~", {{0, 0}}},
      {"a paste whose last byte is an Escape", "\x1b[200~a\x1b\x1b[201~", {{0, 0}}},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", cut after byte " + std::to_string(cut));
      const std::string_view bytes(c.bytes);
      KeyDecoder joined;
      joined.Feed(bytes.substr(0, cut), 1000);
      joined.Feed(bytes.substr(cut), 1000 + kSequenceGapMilliseconds - 1);
      EXPECT_EQ(DecodeAll(joined), c.keys);
      EXPECT_FALSE(joined.AwaitingMore());
      EXPECT_FALSE(joined.InPaste());
      KeyDecoder split;
      split.Feed(bytes.substr(0, cut), 1000);
      split.Feed(bytes.substr(cut), 1000 + kSequenceGapMilliseconds);
      split.Settle();
      // Once the start marker is whole, a paste waits for its end marker
      // however slow the link.
      if (c.keys == std::vector<KeyPress>{{0, 0}} && cut >= 6) continue;
      EXPECT_NE(DecodeAll(split), c.keys);
    }
  }
  // What the first part of a split F5 becomes: Escape, then the rest typed.
  KeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  decoder.Feed("[15~", kSequenceGapMilliseconds);
  EXPECT_EQ(DecodeAll(decoder),
            (std::vector<KeyPress>{{27, 0}, {'[', 0}, {'1', 0}, {'5', 0}, {'~', 0}}));
}

TEST(KeyDecoding, ALoneEscapeIsTheKeyOnceTheLimitHasPassed) {
  EXPECT_GE(kSequenceGapMilliseconds, 250u);  // what a slow link needs
  KeyDecoder decoder;
  decoder.Feed("\x1b", 2000);
  EXPECT_EQ(decoder.SequenceDeadline(), 2000 + kSequenceGapMilliseconds);
  decoder.Expire(2000 + kSequenceGapMilliseconds - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Expire(2000 + kSequenceGapMilliseconds);
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{27, 0}}));
  EXPECT_EQ(decoder.SequenceDeadline(), std::nullopt);
}

// A paste is one key press as its start marker arrives; the rest is
// swallowed up to the end marker, in pieces of any size, and is never handed
// back for the shell.
TEST(KeyDecoding, APasteLongerThanAnyBufferIsOneKeyAndNoneOfItIsHandedBack) {
  KeyDecoder decoder;
  decoder.Feed("a\x1b[200~", 0);
  EXPECT_TRUE(decoder.InPaste());
  const std::string chunk(4096, 'y');
  for (int i = 0; i < 256; ++i) decoder.Feed(chunk, 1 + i);
  decoder.Feed("\r\x1b[201", 300);
  EXPECT_TRUE(decoder.InPaste());
  decoder.Feed("~b", 301);
  EXPECT_FALSE(decoder.InPaste());
  EXPECT_EQ(decoder.Next(), (KeyPress{'a', 0}));
  // The paste's key, not taken, leaves nothing to hand back; "b" came after it.
  EXPECT_EQ(decoder.TakeUnread(), "b");
}

TEST(KeyDecoding, APasteCutByTheEndLeavesNothingToHandBack) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[200~yyy\x1b[20", 0);
  EXPECT_EQ(decoder.Next(), (KeyPress{'a', 0}));
  decoder.Settle();
  EXPECT_TRUE(decoder.InPaste());
  EXPECT_EQ(decoder.TakeUnread(), "b");
  // Thrown away with the input, the paste still swallows its own rest.
  decoder.Clear();
  decoder.Feed("yy\x1b[201~c", 10);
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{'c', 0}}));
}

TEST(KeyDecoding, APasteWithoutItsEndMarkerEndsWhenItGoesSilent) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~yyy", 100);
  EXPECT_EQ(decoder.PasteDeadline(), 100 + kPasteSilenceMilliseconds);
  decoder.Expire(100 + kPasteSilenceMilliseconds - 1);
  EXPECT_TRUE(decoder.InPaste());
  decoder.Feed("y", 100 + kPasteSilenceMilliseconds - 1);  // a byte starts the silence again
  decoder.Expire(100 + kPasteSilenceMilliseconds);
  EXPECT_TRUE(decoder.InPaste());
  decoder.Expire(99 + 2 * kPasteSilenceMilliseconds);
  EXPECT_FALSE(decoder.InPaste());
  EXPECT_EQ(decoder.PasteDeadline(), std::nullopt);
  decoder.Feed("x", 99 + 2 * kPasteSilenceMilliseconds);
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{0, 0}, {'x', 0}}));
}

TEST(KeyDecoding, AMouseReportCutShortIsDroppedAsFarAsItCame) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[M !", 0);
  decoder.Settle();
  EXPECT_FALSE(decoder.AwaitingMore());
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_EQ(decoder.TakeUnread(), "");
}

TEST(KeyDecoding, SequenceSplitAcrossReadsWaitsForItsEnd) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[2");
  EXPECT_TRUE(decoder.AwaitingMore());
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("4~");
  EXPECT_FALSE(decoder.AwaitingMore());
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{0, 134}}));
}

TEST(KeyDecoding, EscapeWaitsUntilSettledBeforeItCounts) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("[A");
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{0, 72}}));
}

TEST(KeyDecoding, ACursorReportArrivingAByteAtATimeIsDroppedAndCounted) {
  KeyDecoder decoder;
  for (char byte : std::string("\x1b[24;80Rq")) decoder.Feed(std::string_view(&byte, 1));
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{'q', 0}}));
  EXPECT_EQ(decoder.CursorReports(), 1);
}

TEST(KeyDecoding, WhatWasNotTakenIsHandedBackAsTheBytesThatCame) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[A\x1b[5;1Rc\x1b[1");
  EXPECT_EQ(decoder.Next(), (KeyPress{'a', 0}));
  // The report is nobody's; the rest comes back byte for byte.
  EXPECT_EQ(decoder.TakeUnread(), "b\x1b[Ac\x1b[1");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_FALSE(decoder.AwaitingMore());
  EXPECT_EQ(decoder.TakeUnread(), "");
}

// In a UTF-8 locale a character beyond ASCII is one key press however many
// bytes it takes: the key of its code page 437 character, or 0 and 0 where
// there is none, and none of its bytes is left over for the next reader.
TEST(KeyDecoding, AUtf8CharacterIsOneKeyInAUtf8Locale) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyPress> keys;
  };
  const Case cases[] = {
      {"e acute", "\xc3\xa9", {{0x82, 0}}},
      {"capital A umlaut, then a letter", "\xc3\x84x", {{0x8E, 0}, {'x', 0}}},
      {"euro sign, not in the code page", "\xe2\x82\xac", {{0, 0}}},
      {"an emoji of four bytes", "\xf0\x9f\x98\x80", {{0, 0}}},
      {"a lead byte with a letter after it", "\xc3x", {{0xC3, 0}, {'x', 0}}},
      {"a lead byte alone", "\xc3", {{0xC3, 0}}},
      {"a continuation byte alone", "\xa9", {{0xA9, 0}}},
      // Keys go by the shape of a sequence: forms that no valid text holds
      // are still one key press each, naming no character.
      {"C0 leads nothing: each byte a character", "\xc0\xaf", {{0xC0, 0}, {0xAF, 0}}},
      {"F5 leads nothing", "\xf5\x80", {{0xF5, 0}, {0x80, 0}}},
      {"an overlong three-byte form", "\xe0\x80\x80", {{0, 0}}},
      {"a surrogate", "\xed\xa0\x80", {{0, 0}}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {{0, 0}}},
      {"the last glyph, the no-break space", "\xc2\xa0", {{0xFF, 0}}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(KeyDecoder::Characters::kUtf8);
    decoder.Feed(c.bytes);
    decoder.Settle();
    EXPECT_EQ(DecodeAll(decoder), c.keys) << c.name;
  }
  // The rest of the character is waited for, and what was not taken comes
  // back whole.
  KeyDecoder decoder(KeyDecoder::Characters::kUtf8);
  decoder.Feed("\xe2\x82");
  EXPECT_TRUE(decoder.AwaitingMore());
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed("\xac\xc3\xa9");
  EXPECT_EQ(decoder.Next(), (KeyPress{0, 0}));
  EXPECT_EQ(decoder.TakeUnread(), "\xc3\xa9");
  // In a one-byte character set every byte is a character of its own.
  EXPECT_EQ(Decode("\xc3\xa9"), (std::vector<KeyPress>{{0xC3, 0}, {0xA9, 0}}));
}

TEST(KeyDecoding, ClearThrowsAwayHalfSequencesAndKeys) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[");
  decoder.Clear();
  decoder.Feed("c");
  EXPECT_EQ(DecodeAll(decoder), (std::vector<KeyPress>{{'c', 0}}));
}

}  // namespace
}  // namespace tolvar
