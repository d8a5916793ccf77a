// The terminal's key decoder against any input: bytes in reads of any size
// and at any pace, pauses that settle what waits, and, at any moment the
// decoder is between keys, the terminal's own messages split across reads
// with the gaps a slow link leaves: cursor position reports, mouse reports
// of every form, bracketed pastes holding anything but their end marker.
//
// It must never crash, and (each a check that aborts):
// - a report or a mouse report makes no key and leaves no byte behind;
// - a paste makes exactly one key (0 and 0), leaves no byte behind and is
//   never handed back, not even when the program ends in its middle;
// - no more keys than bytes and pastes;
// - typed input without Escape gives every typed byte back as exactly one
//   key, in order, or as a byte handed back unread: none lost, none added.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/key_decoder.h"
#include "platform/utf8.h"

namespace {

using tolvar::KeyDecoder;
using tolvar::KeyPress;
using tolvar::kPasteSilenceMilliseconds;
using tolvar::kSequenceGapMilliseconds;

constexpr KeyPress kPasteKey{0, 0};
constexpr std::string_view kPasteEnd = "\x1b[201~";

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string Number(FuzzedDataProvider& input, int low, int high) {
  return std::to_string(input.ConsumeIntegralInRange(low, high));
}

std::string CursorReport(FuzzedDataProvider& input) {
  return "\x1b[" + Number(input, 1, 9999) + ";" + Number(input, 1, 9999) + "R";
}

// A value of an X10 or UTF-8 extended report: 32 more than the number.
void AppendMouseValue(FuzzedDataProvider& input, bool utf8, std::string& report) {
  if (utf8) {
    report += tolvar::EncodeUtf8(static_cast<char32_t>(input.ConsumeIntegralInRange(32, 2047)));
    return;
  }
  // A raw byte that could start two bytes of UTF-8 is the one form the
  // decoder reads as the extended one when a continuation byte follows; no
  // terminal below 162 columns and 96 rows sends it.
  int value = input.ConsumeIntegralInRange(32, 255);
  if (tolvar::Utf8LeadLength(static_cast<unsigned char>(value)) == 2) value -= 0x40;
  report += static_cast<char>(value);
}

std::string MouseReport(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
    case 1: {
      const bool utf8 = input.ConsumeBool();
      std::string report = "\x1b[M";
      for (int i = 0; i < 3; ++i) AppendMouseValue(input, utf8, report);
      return report;
    }
    case 2:
      return "\x1b[<" + Number(input, 0, 99999) + ";" + Number(input, 1, 99999) + ";" +
             Number(input, 1, 99999) + (input.ConsumeBool() ? "M" : "m");
    default:
      return "\x1b[" + Number(input, 32, 9999) + ";" + Number(input, 1, 9999) + ";" +
             Number(input, 1, 9999) + "M";
  }
}

// Anything at all, Escapes and broken end markers too, but not the end marker.
std::string PastedText(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(300);
  for (std::size_t at = text.find(kPasteEnd); at != std::string::npos; at = text.find(kPasteEnd)) {
    text.erase(at, kPasteEnd.size());
  }
  return text;
}

struct Expected {
  KeyPress key;
  bool paste;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Typed text alone, or any bytes a terminal might send.
  const bool plainText = input.ConsumeBool();
  KeyDecoder decoder(plainText || input.ConsumeBool() ? KeyDecoder::Characters::kOneByte
                                                      : KeyDecoder::Characters::kUtf8);
  std::uint64_t now = 0;
  std::size_t bytesAndPastes = 0;
  std::vector<KeyPress> keys;
  std::vector<Expected> expected;  // plain text only
  int reportsSent = 0;
  const auto drain = [&] {
    while (auto key = decoder.Next()) keys.push_back(*key);
  };
  // Feeds a message of the terminal in pieces, each within the gap a
  // sequence may take; it must add `keysMade` keys and leave nothing waiting.
  const auto feedWhole = [&](std::string message, std::size_t keysMade) {
    drain();
    const std::size_t keysBefore = keys.size();
    while (!message.empty()) {
      const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, message.size());
      now += input.ConsumeIntegralInRange<std::uint64_t>(0, kSequenceGapMilliseconds - 1);
      decoder.Feed(std::string_view(message).substr(0, piece), now);
      message.erase(0, piece);
    }
    drain();
    Require(keys.size() == keysBefore + keysMade);
    for (std::size_t i = keysBefore; i < keys.size(); ++i) Require(keys[i] == kPasteKey);
    Require(!decoder.AwaitingMore() && !decoder.InPaste());
  };
  // Between keys only: a message never lands inside a key's sequence.
  const auto betweenKeys = [&] { return !decoder.AwaitingMore() && !decoder.InPaste(); };
  // The program ends: what it did not take goes back as it came. Typed text
  // without sequences comes back as the keys it would have made; a paste
  // comes back not at all.
  const auto end = [&] {
    drain();
    const std::string unread = decoder.TakeUnread();
    Require(!decoder.HasKey() && !decoder.AwaitingMore());
    Require(keys.size() + unread.size() <= bytesAndPastes);
    if (plainText) {
      Require(keys.size() <= expected.size());
      std::size_t next = 0;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i < keys.size()) {
          Require(keys[i] == expected[i].key);
        } else if (!expected[i].paste) {
          Require(next < unread.size() &&
                  KeyPress{static_cast<std::uint8_t>(unread[next]), 0} == expected[i].key);
          ++next;
        }
      }
      Require(next == unread.size());
    }
    keys.clear();
    expected.clear();
    bytesAndPastes = 0;
  };
  while (input.remaining_bytes() > 0) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
      case 0: {
        std::string bytes = input.ConsumeRandomLengthString(24);
        if (plainText) {
          for (char& c : bytes) {
            if (c == '\x1b') c = 'e';
            expected.push_back({KeyPress{static_cast<std::uint8_t>(c), 0}, false});
          }
        }
        bytesAndPastes += bytes.size();
        now += input.ConsumeIntegralInRange<std::uint64_t>(0, 2 * kSequenceGapMilliseconds);
        decoder.Feed(bytes, now);
        break;
      }
      case 1: {
        if (!betweenKeys()) break;
        const int reportsBefore = decoder.CursorReports();
        feedWhole(CursorReport(input), 0);
        Require(decoder.CursorReports() == reportsBefore + 1);
        ++reportsSent;
        break;
      }
      case 2:
        if (betweenKeys()) feedWhole(MouseReport(input), 0);
        break;
      case 3:
        if (!betweenKeys()) break;
        feedWhole("\x1b[200~" + PastedText(input) + std::string(kPasteEnd), 1);
        if (plainText) expected.push_back({kPasteKey, true});
        ++bytesAndPastes;
        break;
      case 4: {
        // The program ends while a paste is still arriving.
        if (!betweenKeys()) break;
        end();
        decoder.Feed("\x1b[200~" + PastedText(input), now);
        Require(decoder.InPaste());
        Require(decoder.TakeUnread().empty());
        // Its silence ends it, and what is typed then counts again.
        now += kPasteSilenceMilliseconds;
        decoder.Expire(now);
        Require(!decoder.InPaste());
        keys.clear();
        break;
      }
      case 5:
        decoder.Settle();
        break;
      case 6:
        now += input.ConsumeIntegralInRange<std::uint64_t>(0, 2 * kPasteSilenceMilliseconds);
        decoder.Expire(now);
        break;
      case 7:
        end();
        break;
      default:
        drain();
        break;
    }
  }
  decoder.Settle();
  decoder.Expire(now + kPasteSilenceMilliseconds);
  drain();
  Require(!decoder.AwaitingMore() && !decoder.InPaste());
  if (plainText) Require(decoder.CursorReports() == reportsSent);
  end();
  return 0;
}
