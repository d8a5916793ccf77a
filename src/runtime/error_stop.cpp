/*
 * Turns an error number and a code address into the report, then ends the run. Both Stop overloads
 * settle the address and hand over to Report, which keeps the number, writes the line through the
 * platform, may hold for a key and finishes in Ending.
 */
#include "runtime/error_stop.h"

#include <cstdint>
#include <cstdio>

#include "platform/code_address.h"

namespace tolvar {
namespace {

struct Message {
  int number;
  std::string_view text;
};

constexpr Message kMessageTable[] = {
    {5, "Illegal function call"}, {6, "Overflow"},
    {7, "Out of memory"},         {9, "Subscript out of range"},
    {11, "Division by zero"},     {13, "Type mismatch"},
    {14, "Out of string space"},  {255, "Unprintable error"},
};

// The pause before the key prompt takes a key: 200 x 1000 turns of a microsecond.
constexpr std::uint64_t kPromptDelayMicroseconds = std::uint64_t{200} * 1000;

}  // namespace

// A number missing from the table is looked up again as 255, so that entry must stay or the
// recursion would not end; 8 gives "Unprintable error".
std::string_view ErrorMessage(int number) {
  for (const Message& message : kMessageTable) {
    if (message.number == number) return message.text;
  }
  return ErrorMessage(255);
}

// An offset of 0x12345 gives "0001:2345"; bits above the low 32 are dropped.
std::string CodeLocation(const void* address) {
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address) - LoadAddressOf(address);
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>((offset >> 16) & 0xFFFF),
                static_cast<unsigned>(offset & 0xFFFF));
  return text;
}

ErrorStop::ErrorStop(Platform& platform, Ending& ending) : platform_(platform), ending_(ending) {}

void ErrorStop::Stop(ErrorNumber number, const void* where) {
  // The macro has to expand here: inside Report it would yield an address in Stop.
  Report(static_cast<int>(number), where != nullptr ? where : TOLVAR_CALLER());
}

void ErrorStop::Stop(int number, const void* where) {
  Report(number, where != nullptr ? where : TOLVAR_CALLER());
}

void ErrorStop::Report(int number, const void* where) {
  errorCode_ = number;
  std::string line = "\r\n";
  line += ErrorMessage(number);
  line += " in ";
  line += "module ";
  line += kModuleName;
  line += " at address ";
  line += CodeLocation(where);
  line += "\r\n";
  platform_.WriteOutput(line);
  if (platform_.InputIsConsole() && platform_.OutputIsConsole() && platform_.KeyCanBeAwaited()) {
    platform_.WriteOutput("\r\nHit any key to return to system");
    platform_.SleepMicroseconds(kPromptDelayMicroseconds);
    // Drops keys typed before the pause ended, so they cannot answer the prompt.
    platform_.DiscardKeyboard();
    platform_.WaitKeyboard();
    platform_.DiscardKeyboard();
    platform_.WriteOutput("\r\n");
  }
  ending_.End(255);
}

}  // namespace tolvar
