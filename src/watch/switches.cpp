#include "watch/switches.h"

#include <map>
#include <string>
#include <string_view>

#include "runtime/clock.h"
#include "runtime/numbers.h"

namespace tolvar {
namespace {

enum class Switch { kNone, kFile, kFoundCommand, kTimeoutCommand, kInterval, kMaxMinutes };

// The host's names and commands are case-sensitive, so the tail keeps its
// case and only the keys are compared without it.
Switch SwitchOf(const Text& key) {
  std::string upper(key.Bytes());
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "/F:") return Switch::kFile;
  if (upper == "/R:") return Switch::kFoundCommand;
  if (upper == "/C:") return Switch::kTimeoutCommand;
  if (upper == "/D:") return Switch::kInterval;
  if (upper == "/M:") return Switch::kMaxMinutes;
  return Switch::kNone;
}

bool HoldsText(Switch kind) {
  return kind == Switch::kFile || kind == Switch::kFoundCommand || kind == Switch::kTimeoutCommand;
}

Switch SwitchOfSlot(const Text& slot) { return SwitchOf(LeftText(slot, 3)); }

std::string CutValueMessage(Switch kind, std::string_view kept) {
  const bool file = kind == Switch::kFile;
  std::string message = "the ";
  message += file ? "/F: name" : kind == Switch::kFoundCommand ? "/R: command" : "/C: command";
  message.append(" was cut at a \"/\", leaving \"").append(kept).append("\"; ");
  message += file ? "\"\\\" separates directories" : "put a command with a \"/\" in a script";
  return message;
}

}  // namespace

TextTable CutCommandTail(const Text& tail) {
  StringSpace& space = tail.Space();
  TextTable slots(space, 0, kLastSwitchSlot);
  const Text slash(space, "/");
  Int16 slot = 1;
  Int16 start = FindText(1, tail, slash);
  // A tail without a slash leaves the slots unfilled, so no setting changes.
  if (start == 0) return slots;
  for (;;) {
    // The character in front of each following "/" belongs to no slot: it is
    // normally the blank between two switches.
    const Int16 next = FindText(Wrap16(start + 1), tail, slash);
    if (next == 0) {
      slots.At(slot) = MidText(tail, start);
      return slots;
    }
    // In "/F:A /D:5" the slashes stand at 1 and 6, so this takes 6 - 1 - 1 = 4 characters, "/F:A",
    // and the last slot takes "/D:5" from 6 to the end.
    slots.At(slot) = MidText(tail, start, Wrap16(next - start - 1));
    slot = Wrap16(slot + 1);
    start = next;
  }
}

void ApplySwitches(const TextTable& slots, WatchSettings& settings, Platform& platform) {
  for (Int16 i = 1; i <= kLastSwitchSlot; ++i) {
    const Text& slot = slots.At(i);
    const Text value = MidText(slot, 4);
    ErrorStop& errors = slot.Space().Errors();
    switch (SwitchOfSlot(slot)) {
      case Switch::kFile:
        settings.WatchFile = value;
        settings.HasWatchFile = kTrue;
        break;
      case Switch::kFoundCommand:
        settings.FoundCommand = value;
        settings.HasFoundCommand = kTrue;
        break;
      case Switch::kTimeoutCommand:
        settings.TimeoutCommand = value;
        settings.HasTimeoutCommand = kTrue;
        break;
      case Switch::kInterval:
        settings.IntervalSeconds = StoreInt16(ParseNumber(value), errors);
        break;
      case Switch::kMaxMinutes:
        settings.MaxMinutes = StoreInt32(ParseNumber(value), errors);
        settings.WaitStart = StoreInt32(SecondsSinceMidnight(platform), errors);
        break;
      case Switch::kNone:
        break;
    }
  }
}

void TellCutValues(const TextTable& slots, Platform& platform) {
  // The last slot the cut filled always starts with its "/"; an empty slot
  // before it comes from two adjacent "/".
  Int16 filled = kLastSwitchSlot;
  while (filled > 0 && TextLength(slots.At(filled)) == 0) filled = Wrap16(filled - 1);
  std::map<Switch, Int16> applying;  // the last slot of each kind
  for (Int16 i = 1; i <= filled; ++i) applying[SwitchOfSlot(slots.At(i))] = i;
  for (Int16 i = 1; i < filled; ++i) {
    const Switch kind = SwitchOfSlot(slots.At(i));
    if (!HoldsText(kind) || applying[kind] != i) continue;
    if (SwitchOfSlot(slots.At(Wrap16(i + 1))) != Switch::kNone) continue;
    platform.TellAtEnd(CutValueMessage(kind, MidText(slots.At(i), 4).Bytes()));
  }
}

}  // namespace tolvar
