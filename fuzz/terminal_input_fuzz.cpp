// The terminal's key decoder against any input: bytes in reads of any size,
// pauses that settle what waits, and cursor position reports arriving at any
// moment the decoder is between keys, themselves split across reads. It must
// never crash, never turn a report into a key, never make more keys than
// bytes, and, for typed input without Escape, give every typed byte back as
// exactly one key, in order, or as a byte handed back unread.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/key_decoder.h"

namespace {

using tolvar::KeyDecoder;
using tolvar::KeyPress;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string CursorReport(FuzzedDataProvider& input) {
  return "\x1b[" + std::to_string(input.ConsumeIntegralInRange(1, 9999)) + ";" +
         std::to_string(input.ConsumeIntegralInRange(1, 9999)) + "R";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Typed text alone, or any bytes a terminal might send.
  const bool plainText = input.ConsumeBool();
  KeyDecoder decoder;
  std::string typed;
  std::vector<KeyPress> keys;
  int reportsSent = 0;
  const auto drain = [&] {
    while (auto key = decoder.Next()) keys.push_back(*key);
  };
  while (input.remaining_bytes() > 0) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        std::string bytes = input.ConsumeRandomLengthString(24);
        if (plainText) {
          for (char& c : bytes) {
            if (c == '\x1b') c = 'e';
          }
        }
        typed += bytes;
        decoder.Feed(bytes);
        break;
      }
      case 1: {
        if (decoder.AwaitingMore()) break;  // a report never lands inside a key's sequence
        drain();
        const std::size_t keysBefore = keys.size();
        const int reportsBefore = decoder.CursorReports();
        std::string report = CursorReport(input);
        while (!report.empty()) {
          const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, report.size());
          decoder.Feed(std::string_view(report).substr(0, piece));
          report.erase(0, piece);
        }
        drain();
        Require(keys.size() == keysBefore);
        Require(decoder.CursorReports() == reportsBefore + 1);
        ++reportsSent;
        break;
      }
      case 2:
        decoder.Settle();
        break;
      case 3: {
        // The program ends: what it did not take goes back as it came. Typed
        // text without sequences comes back as the keys it would have made.
        const std::string unread = decoder.TakeUnread();
        Require(!decoder.HasKey() && !decoder.AwaitingMore());
        Require(unread.size() <= typed.size());
        if (plainText) {
          for (char c : unread) keys.push_back(KeyPress{static_cast<std::uint8_t>(c), 0});
        } else {
          typed.clear();  // counted afresh from here
          keys.clear();
        }
        break;
      }
      default:
        drain();
        break;
    }
  }
  decoder.Settle();
  drain();
  Require(!decoder.AwaitingMore());
  Require(keys.size() <= typed.size());
  if (plainText) {
    Require(keys.size() == typed.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      Require(keys[i] == KeyPress{static_cast<std::uint8_t>(typed[i]), 0});
    }
    Require(decoder.CursorReports() == reportsSent);
  }
  return 0;
}
