// The one choice, the same on every host, between typing the program's keys
// for the shell that reads the terminal after it and running the command
// they spell: a host supplies only its facts and its two ways to deliver.
// The facts are asked for only when there is something to deliver, for
// they cost a host files to read.
//
// auto (the default) types only where a shell is proven to read the
// terminal next, the system allows typing and the text fits the queue;
// everywhere else the command runs once, and nothing is told, for running
// it is delivery too.
// type and run force one way; none delivers nothing. What cannot be
// delivered is told in one line: "tolvar: command not delivered: " and why.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_delivery.h"
#include "platform/platform.h"

namespace tolvar {

// How a host's queue and command line count a text's length.
enum class TextUnit { kBytes, kUtf16 };

struct DeliveryFacts {
  // The program has a terminal (console) of its own to type into: none
  // without one, or while it runs in the background.
  bool terminalOwned = false;
  // A shell is proven to read that terminal once the program has ended: an
  // unknown reader is none, so a command is never typed on a guess.
  bool shellReadsAfter = false;
  // The system lets the program type into its terminal.
  bool typingAllowed = false;
  // How much of a typed text the queue holds, the carriage return counted.
  std::size_t queueSize = 0;
  // The longest command line running takes; none: any.
  std::optional<std::size_t> runLimit;
  TextUnit unit = TextUnit::kBytes;
  // The cells hold code page 437 characters rather than the bytes given.
  bool cellsAreCodePage437 = false;
};

class DeliveryWays {
 public:
  virtual ~DeliveryWays() = default;
  // The host's facts as they stand now; asked once, before either way.
  virtual DeliveryFacts Facts() = 0;
  // Types `text` into the terminal after discarding what waits there;
  // empty, or why the system refused (and then nothing of it is left).
  virtual std::string Type(std::string_view text) = 0;
  // Runs `command` once through the host's shell and waits for it; empty,
  // or why the shell could not be started.
  virtual std::string Run(const std::string& command) = 0;
  // Writes one line (its line end included) to standard error.
  virtual void Tell(std::string_view line) = 0;
};

struct Delivery {
  bool typed = false;
  bool ran = false;
  std::string told;  // the line told on standard error; empty when none
};

// The length of `text` in `unit`: UTF-16 counts a character beyond the
// Basic Multilingual Plane as two and a byte that starts no UTF-8 as one.
std::size_t TextLength(std::string_view text, TextUnit unit);

// False when DeliverKeys does nothing at all, not even ask for the facts:
// no keys, or delivery off.
bool AnythingToDeliver(DeliveryMode mode, std::span<const KeyCell> cells);

Delivery DeliverKeys(DeliveryMode mode, std::span<const KeyCell> cells, DeliveryWays& ways);

}  // namespace tolvar
