#include "platform/key_delivery.h"

#include <cstring>

namespace tolvar {
namespace {

constexpr char kCarriageReturn = '\r';

char CharacterOf(KeyCell cell) { return static_cast<char>(cell & 0xFF); }

}  // namespace

DeliveryMode DeliveryModeFrom(const char* setting) {
  if (setting == nullptr) return DeliveryMode::kAuto;
  if (std::strcmp(setting, "type") == 0) return DeliveryMode::kType;
  if (std::strcmp(setting, "run") == 0) return DeliveryMode::kRun;
  if (std::strcmp(setting, "none") == 0) return DeliveryMode::kNone;
  return DeliveryMode::kAuto;
}

std::optional<std::string> CommandLineOfCells(std::span<const KeyCell> cells) {
  std::string command;
  for (KeyCell cell : cells) {
    if (CharacterOf(cell) == kCarriageReturn) {
      if (command.empty()) return std::nullopt;
      return command;
    }
    if (CharacterOf(cell) != '\0') command += CharacterOf(cell);
  }
  return std::nullopt;
}

}  // namespace tolvar
