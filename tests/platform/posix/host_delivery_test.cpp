#include "platform/posix/host_delivery.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar {
namespace {

TEST(KeyDelivery, TypedCharactersLeaveOutKeysWithoutACharacter) {
  const std::vector<KeyCell> cells = {0x1E61, 0x3B00, 0x1C0D};  // 'a', F1, Enter
  EXPECT_EQ(TypedCharacters(cells), "a\r");
}

TEST(KeyDelivery, NoTerminalTypesNothing) { EXPECT_FALSE(TypeIntoTerminal(-1, "x\r")); }

}  // namespace
}  // namespace tolvar
