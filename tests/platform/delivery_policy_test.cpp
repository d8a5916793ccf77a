#include "platform/delivery_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_cells.h"
#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

using Strings = std::vector<std::string>;

// What the program's end delivered on a simulated PC with these keys waiting.
struct Delivered {
  // A typed text keeps its carriage return, as in "ls -l\r", while an entry of `ran` is the bare
  // command line, "ls -l".
  Strings typed;
  Strings ran;
  Strings told;
};

// A null `setting` leaves TOLVAR_DELIVERY unset, which is how the default mode is reached. Text in
// `typingRefusal` or `runFailure` makes typing or running fail with that text as the reason.
Delivered DeliveredAtTheEnd(const char* setting, const DeliveryFacts& facts, std::string_view keys,
                            std::string typingRefusal = {}, std::string runFailure = {}) {
  SimulatedPc pc;
  if (setting != nullptr) pc.hostSettings["TOLVAR_DELIVERY"] = setting;
  pc.deliveryFacts = facts;
  pc.typingRefusal = std::move(typingRefusal);
  pc.runFailure = std::move(runFailure);
  pc.ReplaceTypeAhead(CellsOf(keys));
  // The delivery happens as the program ends, so the setting, facts, failures and keys must all be
  // in place before this line, and the records are read after it. The exit code 3 is not looked
  // at.
  RunToExit(pc, [&] { pc.Terminate(3); });
  return {pc.typedTexts, pc.ranCommands, pc.toldLines};
}

DeliveryFacts Facts(bool owned, bool shellReads, bool allowed) {
  // The queue size, run limit, text unit and code page flag keep their simulated values here;
  // tests about those set them on the result.
  DeliveryFacts facts = SimulatedDeliveryFacts();
  facts.terminalOwned = owned;
  facts.shellReadsAfter = shellReads;
  facts.typingAllowed = allowed;
  return facts;
}

// A told line starts with this prefix, followed by the reason and a newline.
constexpr char kPrefix[] = "tolvar: command not delivered: ";

TEST(DeliveryPolicy, FactsAndModeChooseBetweenTypingRunningAndTelling) {
  struct Case {
    const char* name;
    const char* setting;
    DeliveryFacts facts;
    std::string refusal;
    Strings typed;
    Strings ran;
    std::string told;  // what the one told line holds; empty: nothing told
  };
  const DeliveryFacts reads = Facts(true, true, true);
  const DeliveryFacts noShell = Facts(true, false, true);
  const DeliveryFacts noTerminal = Facts(false, false, true);
  // Here typing is ruled out by the facts beforehand. A case with `refusal` set differs: the facts
  // allow typing, and the attempt itself fails.
  const DeliveryFacts refused = Facts(true, true, false);
  // Auto types only when a shell will read the keys and typing works; otherwise it runs the
  // command and tells nothing, because the command was still delivered. Type does not fall back to
  // running: it types even when no shell reads, and tells the reason when it cannot type.
  const Case cases[] = {
      {"auto, a shell reads: typed", nullptr, reads, "", {"ls -l\r"}, {}, ""},
      {"an unknown setting is auto", "bogus", reads, "", {"ls -l\r"}, {}, ""},
      {"auto, no shell reads: ran", nullptr, noShell, "", {}, {"ls -l"}, ""},
      {"auto, no terminal: ran", "auto", noTerminal, "", {}, {"ls -l"}, ""},
      {"auto, typing not allowed: ran, nothing false told",
       nullptr,
       refused,
       "",
       {},
       {"ls -l"},
       ""},
      {"auto, the system refuses the keys: ran, nothing told",
       nullptr,
       reads,
       "EPERM",
       {},
       {"ls -l"},
       ""},
      {"type, no shell reads: typed all the same", "type", noShell, "", {"ls -l\r"}, {}, ""},
      {"type, no terminal: told", "type", noTerminal, "", {}, {}, "no terminal of its own"},
      {"type, typing not allowed: told", "type", refused, "", {}, {}, "does not allow typing"},
      {"type, refused: told why", "type", reads, "EPERM", {}, {}, "EPERM"},
      {"run, a shell reads: ran", "run", reads, "", {}, {"ls -l"}, ""},
      {"none: nothing", "none", reads, "", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Delivered delivered = DeliveredAtTheEnd(c.setting, c.facts, "ls -l\r", c.refusal);
    EXPECT_EQ(delivered.typed, c.typed);
    EXPECT_EQ(delivered.ran, c.ran);
    if (c.told.empty()) {
      EXPECT_EQ(delivered.told, Strings{});
    } else {
      ASSERT_EQ(delivered.told.size(), 1u);
      // With position 0, rfind can match only at the very start, so this checks for the prefix.
      EXPECT_EQ(delivered.told[0].rfind(kPrefix, 0), 0u) << delivered.told[0];
      EXPECT_NE(delivered.told[0].find(c.told), std::string::npos) << delivered.told[0];
      // The first newline must also be the last character, so the message is exactly one complete
      // line.
      EXPECT_EQ(delivered.told[0].find('\n'), delivered.told[0].size() - 1) << delivered.told[0];
    }
  }
}

// DeliverKeys asks for the host's facts only when this says there is
// something to deliver, so it must agree with what it does with none.
TEST(DeliveryPolicy, OnlyKeysWithDeliveryOnAreAnythingToDeliver) {
  const std::vector<KeyCell> one = CellsOf("x");
  struct Case {
    DeliveryMode mode;
    bool withKeys;
    bool anything;
  };
  for (const Case& c :
       {Case{DeliveryMode::kAuto, false, false}, Case{DeliveryMode::kRun, false, false},
        Case{DeliveryMode::kNone, true, false}, Case{DeliveryMode::kAuto, true, true},
        Case{DeliveryMode::kType, true, true}, Case{DeliveryMode::kRun, true, true}}) {
    // The span only refers to the cells in `one`, so that vector has to outlive it. The empty span
    // stands for no keys waiting.
    const std::span<const KeyCell> cells =
        c.withKeys ? std::span<const KeyCell>(one) : std::span<const KeyCell>();
    EXPECT_EQ(AnythingToDeliver(c.mode, cells), c.anything)
        << static_cast<int>(c.mode) << " " << c.withKeys;
  }
}

// Ways that count how often the facts are asked for; they type and run
// without fail.
class CountingWays : public DeliveryWays {
 public:
  int factsAsked = 0;
  DeliveryFacts Facts() override {
    ++factsAsked;
    return tolvar::Facts(true, true, true);
  }
  std::string Type(std::string_view) override { return {}; }
  std::string Run(const std::string&) override { return {}; }
  void Tell(std::string_view) override {}
};

// A host's facts cost it files to read (its parent's, the system's
// settings): they are asked for once when there is something to deliver,
// and never when there is nothing.
TEST(DeliveryPolicy, TheFactsAreAskedOnceAndOnlyWhenThereIsSomethingToDeliver) {
  const std::vector<KeyCell> keys = CellsOf("ls\r");
  struct Case {
    DeliveryMode mode;
    bool withKeys;
    int asked;
  };
  for (const Case& c : {Case{DeliveryMode::kAuto, false, 0}, Case{DeliveryMode::kType, false, 0},
                        Case{DeliveryMode::kRun, false, 0}, Case{DeliveryMode::kNone, true, 0},
                        Case{DeliveryMode::kAuto, true, 1}, Case{DeliveryMode::kType, true, 1},
                        Case{DeliveryMode::kRun, true, 1}}) {
    CountingWays ways;
    const std::span<const KeyCell> cells =
        c.withKeys ? std::span<const KeyCell>(keys) : std::span<const KeyCell>();
    DeliverKeys(c.mode, cells, ways);
    EXPECT_EQ(ways.factsAsked, c.asked) << static_cast<int>(c.mode) << " " << c.withKeys;
  }
}

TEST(DeliveryPolicy, AShellThatCannotStartIsToldInEveryModeThatRuns) {
  // With no terminal and no shell reading, auto chooses to run as well, so both settings meet the
  // same failure to start.
  for (const char* setting : {"run", "auto"}) {
    const Delivered delivered =
        DeliveredAtTheEnd(setting, Facts(false, false, true), "ls\r", "", "/bin/sh missing");
    ASSERT_EQ(delivered.told.size(), 1u) << setting;
    EXPECT_EQ(delivered.told[0], std::string(kPrefix) + "/bin/sh missing\n");
  }
}

TEST(DeliveryPolicy, KeysThatEnterNoLineAreTypedButNeverRun) {
  // Without a carriage return the text can still be typed, for the user to finish at the prompt. A
  // run has no entered line to take, so it does nothing and reports nothing.
  const Delivered typed = DeliveredAtTheEnd(nullptr, Facts(true, true, true), "ls");
  EXPECT_EQ(typed.typed, Strings{"ls"});
  const Delivered ran = DeliveredAtTheEnd("run", Facts(true, true, true), "ls");
  EXPECT_EQ(ran.ran, Strings{});
  EXPECT_EQ(ran.told, Strings{});
}

TEST(DeliveryPolicy, TheLongestTextTheQueueHoldsIsTypedAndOneMoreIsNot) {
  DeliveryFacts facts = Facts(true, true, true);
  facts.queueSize = 6;
  const std::string fits = "echo\r\r";  // six characters, the returns counted
  EXPECT_EQ(DeliveredAtTheEnd("type", facts, fits).typed, Strings{fits});
  // Six characters and the return make seven, one more than the queue holds.
  const std::string longer = "echo x\r";
  const Delivered forced = DeliveredAtTheEnd("type", facts, longer);
  EXPECT_EQ(forced.typed, Strings{});
  ASSERT_EQ(forced.told.size(), 1u);
  EXPECT_NE(forced.told[0].find("7 characters do not fit"), std::string::npos) << forced.told[0];
  // Where it does not fit, auto runs it rather than cut it, and tells nothing.
  const Delivered automatic = DeliveredAtTheEnd(nullptr, facts, longer);
  EXPECT_EQ(automatic.typed, Strings{});
  EXPECT_EQ(automatic.ran, Strings{"echo x"});
  EXPECT_EQ(automatic.told, Strings{});
}

TEST(DeliveryPolicy, TheLongestCommandARunTakesRunsAndOneMoreIsTold) {
  DeliveryFacts facts = Facts(false, false, true);
  // The limit applies to the command without its return: `fits` is four units and runs, although
  // the return would make it five. Counted in bytes it would be seven and would not fit, so this
  // also shows that the unit is respected.
  facts.runLimit = 4;
  facts.unit = TextUnit::kUtf16;
  // Four UTF-16 units: three letters of two UTF-8 bytes each and a blank.
  const std::string fits = "\xC3\xA9\xC3\xA9\xC3\xA9 ";
  EXPECT_EQ(DeliveredAtTheEnd("run", facts, fits + "\r").ran, Strings{fits});
  const Delivered longer = DeliveredAtTheEnd("run", facts, fits + "x\r");
  EXPECT_EQ(longer.ran, Strings{});
  ASSERT_EQ(longer.told.size(), 1u);
  EXPECT_NE(longer.told[0].find("5 characters do not fit"), std::string::npos) << longer.told[0];
}

TEST(DeliveryPolicy, CellsOfCodePage437AreDeliveredAsTheirLetters) {
  DeliveryFacts facts = Facts(false, false, true);
  facts.cellsAreCodePage437 = true;
  const std::string cp437 = {'t', 'y', 'p', 'e', ' ', '\x90', '\r'};  // 0x90 is É
  EXPECT_EQ(DeliveredAtTheEnd("run", facts, cp437).ran, Strings{"type \xC3\x89"});
  // With the flag off, the cells already hold UTF-8 bytes and pass through unchanged, so both ways
  // give the same command.
  facts.cellsAreCodePage437 = false;
  const std::string utf8 = "type \xC3\x89\r";
  EXPECT_EQ(DeliveredAtTheEnd("run", facts, utf8).ran, Strings{"type \xC3\x89"});
}

TEST(DeliveryPolicy, Utf16CountsCharactersBeyondTheBasicPlaneTwice) {
  struct Case {
    std::string text;
    std::size_t bytes;
    std::size_t units;
  };
  // The box corner takes three bytes but one UTF-16 unit, while the four-byte emoji needs a
  // surrogate pair and counts two. In the last case 0xFF can start no sequence and 0xC3 lacks its
  // continuation byte.
  const Case cases[] = {
      {"abc", 3, 3},      {"\xC3\xA9", 2, 1}, {"\xE2\x95\x94", 3, 1}, {"\xF0\x9F\x98\x80", 4, 2},
      {"\xFF\xC3", 2, 2},  // bytes that start no whole character count one each
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextLength(c.text, TextUnit::kBytes), c.bytes) << c.text;
    EXPECT_EQ(TextLength(c.text, TextUnit::kUtf16), c.units) << c.text;
  }
}

}  // namespace
}  // namespace tolvar
