/*
 * Checks how key cells become a command that is typed into a terminal or run by a shell. No test
 * has a terminal: each passes -1 for it, so typing must fail and only running can succeed.
 * DeliverAndTell collects the messages, and the Delivery result shows which way was taken.
 */
#include "platform/posix/host_delivery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/key_cells.h"

namespace tolvar {
namespace {

TEST(KeyDelivery, TypedCharactersLeaveOutKeysWithoutACharacter) {
  // The low byte of a cell is its character: 0x1E61 gives 'a', 0x1C0D gives "\r", and 0x3B00 has 0
  // there and is left out.
  const std::vector<KeyCell> cells = {0x1E61, 0x3B00, 0x1C0D};  // 'a', F1, Enter
  EXPECT_EQ(TypedCharacters(cells), "a\r");
}

TEST(KeyDelivery, NoTerminalTypesNothing) { EXPECT_NE(TypeIntoTerminal(-1, "x\r"), 0); }

// What DeliverKeys told on standard error, through a pipe.
std::string DeliverAndTell(DeliveryMode mode, std::string_view text, Delivery& delivery) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  delivery = DeliverKeys(mode, CellsOf(text), -1, false, ends[1]);
  // While this process holds the write end open, read would block instead of returning 0, and the
  // loop below would never end.
  close(ends[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
  close(ends[0]);
  return told;
}

// Running takes the command as given: beyond what a terminal's input queue
// holds, and beginning with "-" or "+", which the shell must take as a
// command, not as options for itself, as a prompt would.
TEST(KeyDelivery, RunningTakesAnyCommandAsGiven) {
  char pattern[] = "/tmp/tolvar-delivery-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string mark = std::string(pattern) + "/ran";
  struct Case {
    const char* name;
    std::string command;
  };
  // The "#" turns the 20,000 letters into a shell comment, so only the echo takes effect.
  const Case cases[] = {
      {"far too long to type", "echo ran >" + mark + " #" + std::string(20'000, 'x') + "\r"},
      {"beginning with -", "-no-such-command 2>/dev/null; echo ran >" + mark + "\r"},
      {"beginning with +", "+no-such-command 2>/dev/null; echo ran >" + mark + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Delivery delivery;
    EXPECT_EQ(DeliverAndTell(DeliveryMode::kRun, c.command, delivery), "");
    EXPECT_TRUE(delivery.ran);
    EXPECT_EQ(access(mark.c_str(), F_OK), 0);
    // A mark left behind would let the next case pass without running, and would make rmdir fail.
    unlink(mark.c_str());
  }
  rmdir(pattern);
}

TEST(KeyDelivery, ACommandThatCannotBeDeliveredIsToldInOneLine) {
  struct Case {
    const char* name;
    DeliveryMode mode;
    std::string text;
    const char* reason;
  };
  // The second case lacks a terminal too, yet expects the length as the reason.
  const Case cases[] = {
      {"typing forced without a terminal", DeliveryMode::kType, "ls\r", "no terminal"},
      {"too long to type", DeliveryMode::kType, std::string(5000, 'x') + "\r", "do not fit"},
  };
  for (const Case& c : cases) {
    Delivery delivery;
    const std::string told = DeliverAndTell(c.mode, c.text, delivery);
    EXPECT_FALSE(delivery.typed || delivery.ran) << c.name;
    EXPECT_NE(told.find(c.reason), std::string::npos) << c.name << ": " << told;
    // The first newline must be the last character, hence one line; the check above already rules
    // out an empty message.
    EXPECT_EQ(told.find('\n'), told.size() - 1) << c.name << ": " << told;
  }
}

TEST(KeyDelivery, AutoRunsWhatItCannotTypeAndTellsNothing) {
  Delivery delivery;
  EXPECT_EQ(DeliverAndTell(DeliveryMode::kAuto, "true\r", delivery), "");
  EXPECT_TRUE(delivery.ran);
}

}  // namespace
}  // namespace tolvar
