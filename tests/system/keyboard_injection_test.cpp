/*
 * Checks how a text becomes key cells and how those cells land in a simulated PC's keyboard
 * buffer. Tests make the text in the fixture's string space, hand it to StuffKeyboard, then read
 * the BIOS words back, raw or through WaitingKeys. The cases pin down the limit of 15 keys, and
 * that an empty or too long text changes nothing.
 */
#include "system/keyboard_injection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"

namespace tolvar {
namespace {

constexpr std::uint16_t kHead = 0x1A;
constexpr std::uint16_t kTail = 0x1C;
// The ring has 16 two-byte cells from here, and one stays free so that head equal to tail means
// empty. A full buffer therefore has its tail at 0x1E + 2 * 15 = 0x3C.
constexpr std::uint16_t kFirstCell = 0x1E;

class KeyInjection : public ::testing::Test {
 protected:
  Text MakeText(std::string_view bytes) { return Text(strings, bytes); }

  // Reads from the first cell whatever head and tail say, so it shows where the keys were really
  // written.
  std::vector<KeyCell> CellsInBuffer(std::size_t count) const {
    std::vector<KeyCell> cells;
    for (std::size_t i = 0; i < count; ++i) {
      cells.push_back(pc.BiosWord(static_cast<std::uint16_t>(kFirstCell + 2 * i)));
    }
    return cells;
  }

  void PressWaitingKeys() {
    pc.PressKey({'x', 0x2D});
    pc.PressKey({0, 0x48});
  }

  // The order matters: members are constructed as declared, and each of the later three is built
  // from one or more above it.
  SimulatedPc pc;
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  StringSpace strings{errors};
};

TEST_F(KeyInjection, KeyCellsTakeAZeroByteAndItsFollowerAsOneExtendedKey) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyCell> cells;
  };
  // An extended key has its scan code in the high byte, so 00 3B gives 0x3B00. Strings with a zero
  // pass their length, since a plain literal would end at the zero.
  const Case cases[] = {
      {"plain characters", "DIR\r", {0x44, 0x49, 0x52, 0x0D}},
      {"an extended key, then a return", std::string("\0\x3B\r", 3), {0x3B00, 0x000D}},
      {"a zero followed by a zero", std::string("\0\0A", 3), {0x0000, 0x0041}},
      {"a zero as the last byte is dropped", std::string("AB\0", 3), {0x41, 0x42}},
      {"a lone zero gives no key", std::string("\0", 1), {}},
      {"bytes above 127 keep their code", "\xE9\xFF", {0xE9, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeyCellsOf(MakeText(c.bytes)), c.cells);
  }
}

TEST_F(KeyInjection, ACommandAndItsReturnFillTheBufferFromItsStart) {
  pc.SetBiosWord(kHead, 0x30);  // a reader had moved the head on
  pc.SetBiosWord(kTail, 0x30);
  StuffKeyboard(pc, MakeText("DIR\r"));
  EXPECT_EQ(pc.BiosWord(kHead), 0x1E);
  EXPECT_EQ(pc.BiosWord(kTail), 0x26);
  EXPECT_EQ(CellsInBuffer(4), (std::vector<KeyCell>{0x44, 0x49, 0x52, 0x0D}));
  // Depth 0 after a single disable shows that interrupts went off once and came back on.
  EXPECT_EQ(pc.interruptDepth, 0);
  EXPECT_EQ(pc.disableCount, 1);
}

TEST_F(KeyInjection, AnExtendedKeyTakesOneCell) {
  StuffKeyboard(pc, MakeText(std::string("\0\x3B\r", 3)));
  EXPECT_EQ(pc.BiosWord(kTail), 0x22);
  EXPECT_EQ(CellsInBuffer(2), (std::vector<KeyCell>{0x3B00, 0x000D}));
}

TEST_F(KeyInjection, OneCharacterEndsTheTailOneCellOn) {
  StuffKeyboard(pc, MakeText("Y"));
  EXPECT_EQ(pc.BiosWord(kHead), 0x1E);
  EXPECT_EQ(pc.BiosWord(kTail), 0x20);
}

TEST_F(KeyInjection, FifteenKeysFillTheBuffer) {
  StuffKeyboard(pc, MakeText("COPY A.TXT B:X\r"));
  EXPECT_EQ(pc.BiosWord(kTail), 0x3C);
  EXPECT_EQ(pc.WaitingKeys().size(), 15u);
  EXPECT_EQ(pc.WaitingKeys().back(), 0x0D);
}

TEST_F(KeyInjection, KeysWaitingBeforeAreGone) {
  PressWaitingKeys();
  StuffKeyboard(pc, MakeText("CLS\r"));
  EXPECT_EQ(pc.WaitingKeys(), (std::vector<KeyCell>{'C', 'L', 'S', '\r'}));
}

TEST_F(KeyInjection, AnEmptyTextLeavesTheWaitingKeysAlone) {
  PressWaitingKeys();
  const std::vector<KeyCell> before = pc.WaitingKeys();
  StuffKeyboard(pc, MakeText(""));
  EXPECT_EQ(pc.WaitingKeys(), before);
  EXPECT_EQ(pc.BiosWord(kHead), 0x1E);
  EXPECT_EQ(pc.BiosWord(kTail), 0x22);
  EXPECT_EQ(pc.disableCount, 0);
}

TEST_F(KeyInjection, ACommandThatDoesNotFitIsNotPutInAtAll) {
  PressWaitingKeys();
  const std::vector<KeyCell> before = pc.WaitingKeys();
  StuffKeyboard(pc, MakeText("DEL *.BAK /P /Q\r"));  // 16 keys
  EXPECT_EQ(pc.WaitingKeys(), before);
  // The tail still stands just past the two earlier keys: 0x1E + 2 * 2 = 0x22.
  EXPECT_EQ(pc.BiosWord(kTail), 0x22);
  EXPECT_EQ(pc.disableCount, 0);
}

TEST_F(KeyInjection, ExtendedKeysCountOnceAgainstTheCapacity) {
  // 16 bytes, of which a zero and its scan code make one key: 15 keys, which fit.
  std::string bytes = "COPY A.TXT B:";
  bytes += std::string("\0\x3B", 2);
  bytes += "\r";
  ASSERT_EQ(bytes.size(), 16u);
  StuffKeyboard(pc, MakeText(bytes));
  EXPECT_EQ(pc.WaitingKeys().size(), 15u);
  EXPECT_EQ(pc.BiosWord(kTail), 0x3C);
}

}  // namespace
}  // namespace tolvar
