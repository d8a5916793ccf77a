#include "platform/delivery_policy.h"

#include "platform/utf8.h"

namespace tolvar {
namespace {

// Why the text cannot be typed, or nothing when it can be tried.
std::optional<std::string> WhyNotTyped(std::size_t length, const DeliveryFacts& facts) {
  if (length > facts.queueSize) {
    return std::to_string(length) + " characters do not fit the terminal's input queue of " +
           std::to_string(facts.queueSize);
  }
  if (!facts.terminalOwned) {
    return std::string("no terminal of its own to type it into (none, or in the background)");
  }
  if (!facts.typingAllowed)
    return std::string("the system does not allow typing into the terminal");
  return std::nullopt;
}

std::string Ran(const std::string& text, const DeliveryFacts& facts, DeliveryWays& ways,
                Delivery& delivery) {
  const std::optional<std::string> command = CommandLineOf(text);
  // Text that enters no command is no failure: `ran` stays false and the empty result means
  // nothing is told.
  if (!command) return {};
  if (facts.runLimit) {
    // The carriage return is already cut off, so "dir\r" counts 3 here but 4 against the queue.
    const std::size_t length = TextLength(*command, facts.unit);
    if (length > *facts.runLimit) {
      return std::to_string(length) + " characters do not fit a command line of " +
             std::to_string(*facts.runLimit);
    }
  }
  std::string failure = ways.Run(*command);
  delivery.ran = failure.empty();
  return failure;
}

}  // namespace

std::size_t TextLength(std::string_view text, TextUnit unit) {
  if (unit == TextUnit::kBytes) return text.size();
  return Utf16Length(text);
}

bool AnythingToDeliver(DeliveryMode mode, std::span<const KeyCell> cells) {
  return !cells.empty() && mode != DeliveryMode::kNone;
}

Delivery DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, DeliveryWays& ways) {
  Delivery delivery;
  if (!AnythingToDeliver(mode, cells)) return delivery;
  const DeliveryFacts facts = ways.Facts();
  const std::string text = DeliveredText(cells, facts.cellsAreCodePage437);
  std::string problem;
  const bool typeFirst =
      mode == DeliveryMode::kType || (mode == DeliveryMode::kAuto && facts.shellReadsAfter);
  if (typeFirst) {
    if (const auto why = WhyNotTyped(TextLength(text, facts.unit), facts)) {
      problem = *why;
    } else {
      problem = ways.Type(text);
      delivery.typed = problem.empty();
    }
  }
  if (delivery.typed) return delivery;
  if (mode != DeliveryMode::kType) problem = Ran(text, facts, ways, delivery);
  if (!problem.empty()) {
    delivery.told = "tolvar: command not delivered: " + problem + "\n";
    ways.Tell(delivery.told);
  }
  return delivery;
}

}  // namespace tolvar
