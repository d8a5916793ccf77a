/*
 * Checks the steps that lead up to a delivery, each on its own: finding the mode from a setting,
 * turning key cells into UTF-8 text, and cutting the command line out of such a text. Only the
 * reading of the host setting needs a simulated PC; the other functions work on plain values.
 */
#include "platform/key_delivery.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_cells.h"
#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

TEST(KeyDelivery, SettingNamesTheMode) {
  EXPECT_EQ(DeliveryModeFrom(std::nullopt), DeliveryMode::kAuto);
  EXPECT_EQ(DeliveryModeFrom("auto"), DeliveryMode::kAuto);
  EXPECT_EQ(DeliveryModeFrom("type"), DeliveryMode::kType);
  EXPECT_EQ(DeliveryModeFrom("run"), DeliveryMode::kRun);
  EXPECT_EQ(DeliveryModeFrom("none"), DeliveryMode::kNone);
  // An unknown word counts as no setting at all and gives auto.
  EXPECT_EQ(DeliveryModeFrom("bogus"), DeliveryMode::kAuto);
}

TEST(KeyDelivery, TheModeIsTheHostSettingTolvarDelivery) {
  SimulatedPc pc;
  EXPECT_EQ(AskedDeliveryMode(pc), DeliveryMode::kAuto);
  pc.hostSettings["TOLVAR_DELIVERY"] = "run";
  EXPECT_EQ(AskedDeliveryMode(pc), DeliveryMode::kRun);
}

TEST(KeyDelivery, TheCellsSpellTheirTextInUtf8) {
  struct Case {
    const char* name;
    std::vector<KeyCell> cells;
    bool codePage437;
    std::string text;
  };
  // The character is the low byte of a cell: 0x1E61 gives 'a', 0x3B00 has none and is skipped, and
  // 0x1C0D gives the return. With the code page flag on, bytes from 0x80 up become their UTF-8
  // letters, while those below, even 0x7F, stay as they are.
  const Case cases[] = {
      {"a key without a character is left out", {0x1E61, 0x3B00, 0x1C0D}, false, "a\r"},
      {"bytes as given stay bytes", CellsOf("caf\xC3\xA9\r"), false, "caf\xC3\xA9\r"},
      {"code page 437 letters become their UTF-8",
       {'c', 'a', 'f', 0x82, '\r'},
       true,
       "caf\xC3\xA9\r"},
      {"code page 437 box drawing and no-break space", {0xC9, 0xFF}, true, "\xE2\x95\x94\xC2\xA0"},
      {"control codes and ASCII stay themselves in code page 437",
       {'\t', 'x', 0x7F, '\r'},
       true,
       "\tx\x7F\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeliveredText(c.cells, c.codePage437), c.text) << c.name;
  }
}

TEST(KeyDelivery, CommandLineIsWhatStandsBeforeTheFirstCarriageReturn) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> command;
  };
  // A lone return gives nullopt rather than an empty command, so the caller sees the same answer
  // as when no line was entered.
  const Case cases[] = {
      {"a command and its return", "COPY A B\r", "COPY A B"},
      {"text after the return is not run", "echo one\recho two\r", "echo one"},
      {"without a return nothing is entered", "rm -rf x", std::nullopt},
      {"a return alone runs nothing", "\r", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineOf(c.text), c.command) << c.name;
  }
}

}  // namespace
}  // namespace tolvar
