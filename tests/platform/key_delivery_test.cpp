#include "platform/key_delivery.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_cells.h"

namespace tolvar {
namespace {

TEST(KeyDelivery, SettingNamesTheMode) {
  EXPECT_EQ(DeliveryModeFrom(nullptr), DeliveryMode::kAuto);
  EXPECT_EQ(DeliveryModeFrom("auto"), DeliveryMode::kAuto);
  EXPECT_EQ(DeliveryModeFrom("type"), DeliveryMode::kType);
  EXPECT_EQ(DeliveryModeFrom("run"), DeliveryMode::kRun);
  EXPECT_EQ(DeliveryModeFrom("none"), DeliveryMode::kNone);
  EXPECT_EQ(DeliveryModeFrom("bogus"), DeliveryMode::kAuto);
}

struct CommandCase {
  const char* name;
  std::vector<KeyCell> cells;
  std::optional<std::string> command;
};

TEST(KeyDelivery, CommandLineIsWhatStandsBeforeTheFirstCarriageReturn) {
  const CommandCase cases[] = {
      {"a command and its return", CellsOf("COPY A B\r"), "COPY A B"},
      {"text after the return is not run", CellsOf("echo one\recho two\r"), "echo one"},
      {"without a return nothing is entered", CellsOf("rm -rf x"), std::nullopt},
      {"a return alone runs nothing", CellsOf("\r"), std::nullopt},
      {"scan codes do not reach the text", {0x1E61, 0x1C0D}, "a"},
  };
  for (const CommandCase& c : cases) {
    EXPECT_EQ(CommandLineOfCells(c.cells), c.command) << c.name;
  }
}

}  // namespace
}  // namespace tolvar
