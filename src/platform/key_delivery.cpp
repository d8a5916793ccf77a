/*
 * Maps the setting to a mode and turns key cells into text, from which the command line is then
 * cut. Characters are gathered as single bytes first, and code page conversion comes last, over
 * the whole string.
 */
#include "platform/key_delivery.h"

#include <cstdint>

#include "platform/cp437.h"

namespace tolvar {
namespace {

constexpr char kCarriageReturn = '\r';

std::uint8_t CharacterOf(KeyCell cell) { return static_cast<std::uint8_t>(cell & 0xFF); }

}  // namespace

DeliveryMode DeliveryModeFrom(const std::optional<std::string>& setting) {
  if (!setting) return DeliveryMode::kAuto;
  if (*setting == "type") return DeliveryMode::kType;
  if (*setting == "run") return DeliveryMode::kRun;
  if (*setting == "none") return DeliveryMode::kNone;
  return DeliveryMode::kAuto;
}

DeliveryMode AskedDeliveryMode(Platform& host) {
  return DeliveryModeFrom(host.HostSetting(kDeliverySetting));
}

std::string DeliveredText(std::span<const KeyCell> cells, bool cellsAreCodePage437) {
  std::string characters;
  for (KeyCell cell : cells) {
    // Cell 0x1E61 adds "a"; 0x3B00 has a zero low byte and adds nothing.
    if (CharacterOf(cell) != 0) characters += static_cast<char>(CharacterOf(cell));
  }
  return cellsAreCodePage437 ? Utf8FromCp437(characters) : characters;
}

std::optional<std::string> CommandLineOf(std::string_view text) {
  const std::size_t end = text.find(kCarriageReturn);
  // In "dir\rcls\r" the first return is at 3, giving "dir"; the rest is dropped.
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  return std::string(text.substr(0, end));
}

}  // namespace tolvar
