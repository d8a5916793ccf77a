/*
 * Checks the text functions and the Text values they return, on simulated machines whose string
 * space counts the bytes of the texts alive. Results are compared through Bytes(), while a step
 * that may be refused runs inside StopMessage, which gives the message of the error stop or ""
 * when the step returned. Used() is then compared with the lengths of the texts still held, so a
 * count lost or taken twice shows even where the bytes are right. Lengths on both sides of
 * TextBytes::kInlineCapacity recur, because the storage of a text changes form there.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "byte_pattern.h"
#include "text_machine.h"

namespace tolvar {
namespace {

constexpr const char* kIllegal = "Illegal function call";

TEST(FindText, FollowsItsRulesInOrder) {
  struct Case {
    Int16 start;
    std::string s, p;
    Int16 found;
  };
  // Positions count from 1 in the whole of s, not from start: "/F:A /D:5" has its slashes at 1 and
  // 6, so start 3 gives 6 and start 7 gives 0. The last row gives its strings explicit lengths,
  // since a plain literal would end at the zero byte.
  const Case cases[] = {
      {0, "", "/", 0},           // empty s answers before start is checked
      {-5, "", "", 0},           //
      {3, "/F:A /D:5", "/", 6},  // the first occurrence at or after start
      {1, "/F:A /D:5", "/", 1},  //
      {7, "/F:A /D:5", "/", 0},  // none left
      {2, "AB", "", 2},          // empty p gives start
      {3, "AB", "", 0},          // start beyond s wins over empty p
      {1, "AB", "ABC", 0},       // p longer than what is left
      {2, "ABAB", "AB", 3},      //
      {1, "aB", "AB", 0},        // bytes compared exactly
      {1, std::string("x\0y", 3), std::string("\0", 1), 2},
  };
  for (const Case& c : cases) {
    TextMachine m;
    EXPECT_EQ(FindText(c.start, m.T(c.s), m.T(c.p)), c.found)
        << c.start << " '" << c.s << "' '" << c.p << "'";
  }
}

TEST(MidText, TakesAtMostWhatIsThere) {
  struct Case {
    std::string s;
    Int16 start, n;
    std::string expected;
  };
  // A start just past the end, 4 in "ABC", gives an empty text and no error. With start 2 and n
  // 32767 the sum is 32769, more than an Int16 holds, so that row also covers the arithmetic of
  // the cut.
  const Case cases[] = {
      {"ABC", 4, 32767, ""}, {"ABC", 2, 32767, "BC"}, {"ABC", 1, 2, "AB"},
      {"ABC", 2, 0, ""},     {"ABC", 3, 1, "C"},      {"", 1, 5, ""},
  };
  for (const Case& c : cases) {
    TextMachine m;
    EXPECT_EQ(MidText(m.T(c.s), c.start, c.n).Bytes(), c.expected) << c.s << " " << c.start;
  }
  TextMachine m;
  EXPECT_EQ(MidText(m.T("ABC"), 2).Bytes(), "BC");  // n left out means the rest
}

TEST(LeftText, TakesTheFirstCharacters) {
  TextMachine m;
  const Text s = m.T("ABC");
  EXPECT_EQ(LeftText(s, 0).Bytes(), "");
  EXPECT_EQ(LeftText(s, 2).Bytes(), "AB");
  EXPECT_EQ(LeftText(s, 3).Bytes(), "ABC");
  EXPECT_EQ(LeftText(s, 32767).Bytes(), "ABC");
}

TEST(JoinText, PutsTheSecondAfterTheFirst) {
  TextMachine m;
  EXPECT_EQ(JoinText(m.T("AB"), m.T("CD")).Bytes(), "ABCD");
  EXPECT_EQ(JoinText(m.T(""), m.T("CD")).Bytes(), "CD");
  EXPECT_EQ(JoinText(m.T("AB"), m.T("")).Bytes(), "AB");
}

TEST(JoinText, MayFillATextToItsLimit) {
  // Both halves are still alive while the result is made: 16383 + 16384 + 32767 = 65534 bytes. A
  // budget of one longest text would stop the join for lack of room, not for its length.
  TextMachine m(2 * kMaxTextLength);
  const Text half = m.T(std::string(16383, 'x'));
  EXPECT_EQ(TextLength(JoinText(half, m.T(std::string(16384, 'y')))), 32767);
}

TEST(TrimRight, RemovesOnlyTrailingBlanks) {
  TextMachine m;
  EXPECT_EQ(TrimRight(m.T("  A B  ")).Bytes(), "  A B");
  // A tab is no blank: it stays at the end, and it also ends the trimming of blanks that follow
  // it.
  EXPECT_EQ(TrimRight(m.T("A\t")).Bytes(), "A\t");
  EXPECT_EQ(TrimRight(m.T("A\t ")).Bytes(), "A\t");
  EXPECT_EQ(TrimRight(m.T("   ")).Bytes(), "");
  EXPECT_EQ(TrimRight(m.T("")).Bytes(), "");
}

TEST(MadeTexts, BlanksAndSingleCharacters) {
  TextMachine m;
  EXPECT_EQ(BlankText(m.strings, 0).Bytes(), "");
  EXPECT_EQ(BlankText(m.strings, 3).Bytes(), "   ");
  // Character 0 makes a text of one zero byte, not an empty text, hence the explicit length of the
  // expected string.
  EXPECT_EQ(CharText(m.strings, 0).Bytes(), std::string("\0", 1));
  EXPECT_EQ(CharText(m.strings, 65).Bytes(), "A");
  EXPECT_EQ(CharText(m.strings, 255).Bytes(), "\xFF");
}

TEST(TextEquality, NeedsTheSameLengthAndBytes) {
  TextMachine m;
  EXPECT_TRUE(m.T("AB") == m.T("AB"));
  EXPECT_FALSE(m.T("AB") == m.T("AB "));
  EXPECT_FALSE(m.T("AB") == m.T("ab"));
  EXPECT_TRUE(m.T("") == Text(m.strings));
}

// Every refused argument stops with its message and leaves the string space
// as it was.
TEST(TextFailures, StopWithTheirMessageAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    // The step is handed its machine when it runs, so the table can be built before any machine
    // exists.
    std::function<void(TextMachine&)> step;
    std::string message;
  };
  // The rows also fix which check comes first. FindText refuses start -1 although p is empty, and
  // MidText refuses start 0 even for an empty text, where FindText would answer 0. A join of 32767
  // + 1 bytes is an illegal call, while making a text of 32768 bytes directly runs out of string
  // space.
  const Case cases[] = {
      {"FindText start 0", [](TextMachine& m) { FindText(0, m.T("A"), m.T("/")); }, kIllegal},
      {"FindText start -1", [](TextMachine& m) { FindText(-1, m.T("A"), m.T("")); }, kIllegal},
      {"MidText start 0", [](TextMachine& m) { MidText(m.T("ABC"), 0, 1); }, kIllegal},
      {"MidText n -1", [](TextMachine& m) { MidText(m.T("ABC"), 1, -1); }, kIllegal},
      {"MidText start 0 of empty", [](TextMachine& m) { MidText(m.T(""), 0, 1); }, kIllegal},
      {"LeftText n -1", [](TextMachine& m) { LeftText(m.T("ABC"), -1); }, kIllegal},
      {"BlankText -1", [](TextMachine& m) { BlankText(m.strings, -1); }, kIllegal},
      {"CharText -1", [](TextMachine& m) { CharText(m.strings, -1); }, kIllegal},
      {"CharText 256", [](TextMachine& m) { CharText(m.strings, 256); }, kIllegal},
      {"JoinText 32768", [](TextMachine& m) { JoinText(m.T(std::string(32767, 'x')), m.T("y")); },
       kIllegal},
      {"TextTable above", [](TextMachine& m) { TextTable(m.strings, 0, 8).At(9); },
       "Subscript out of range"},
      {"TextTable below", [](TextMachine& m) { TextTable(m.strings, 0, 8).At(-1); },
       "Subscript out of range"},
      {"Text too long", [](TextMachine& m) { m.T(std::string(32768, 'x')); },
       "Out of string space"},
  };
  for (const Case& c : cases) {
    TextMachine m;
    EXPECT_EQ(m.StopMessage([&] { c.step(m); }), c.message) << c.name;
    // The arguments made inside the step were counted too, so 0 means that they were given back on
    // the way out of the stop.
    EXPECT_EQ(m.strings.Used(), 0u) << c.name;
  }
}

TEST(TextTable, HoldsTextsWithinItsBounds) {
  TextMachine m;
  // Both bounds belong to the table: 0 and 8 can be used, -1 and 9 stop.
  TextTable table(m.strings, 0, 8);
  EXPECT_EQ(table.At(0).Bytes(), "");
  table.At(8) = m.T("/D:5");
  table.At(0) = m.T("X");
  EXPECT_EQ(table.At(8).Bytes(), "/D:5");
  EXPECT_EQ(table.At(0).Bytes(), "X");
  const TextTable& view = table;
  EXPECT_EQ(view.At(8).Bytes(), "/D:5");
  // "/D:5" and "X" come to 4 + 1 bytes; the entries left empty count nothing.
  EXPECT_EQ(m.strings.Used(), 5u);
}

TEST(StringSpace, RunsOutWhenLiveTextsFillIt) {
  TextMachine m(100);
  const Text held = m.T(std::string(60, 'a'));
  // Of 100 bytes 60 are held, leaving 40: the join would need 120 and a copy 60.
  EXPECT_EQ(m.StopMessage([&] { JoinText(held, held); }), "Out of string space");
  // The copy is the point: it asks the string space for room.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  EXPECT_EQ(m.StopMessage([&] { Text copy = held; }), "Out of string space");
  EXPECT_EQ(m.strings.Used(), 60u);
  {
    // Exactly the 40 bytes left, so a text may fill the space to its last byte.
    const Text fits = BlankText(m.strings, 40);
    EXPECT_EQ(m.strings.Free(), 0u);
  }
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  EXPECT_EQ(m.StopMessage([&] { Text copy = held; }), "Out of string space");
  // The 40 blanks went at the end of their block, so 60 + 40 fits once more.
  EXPECT_EQ(m.StopMessage([&] { LeftText(held, 40); }), "");  // freed again
}

// The longest text held without the heap, and the shortest one that needs it.
constexpr std::size_t kLongestInPlace = TextBytes::kInlineCapacity;
constexpr std::size_t kShortestOnHeap = kLongestInPlace + 1;

// Whatever form each side has, a copy or a move replaces the bytes and the
// string space counts exactly the texts alive.
TEST(TextValues, CopyAndMoveAcrossTheInlineBoundaryKeepBytesAndCount) {
  const std::size_t lengths[] = {0, kLongestInPlace - 1, kLongestInPlace, kShortestOnHeap, 300};
  for (const std::size_t from : lengths) {
    for (const std::size_t to : lengths) {
      const std::string old = BytePattern(from, 1);
      const std::string fresh = BytePattern(to, 2);
      const std::string where = std::to_string(from) + " replaced by " + std::to_string(to);
      TextMachine m;
      const Text source = m.T(fresh);
      {
        Text target = m.T(old);
        target = source;
        EXPECT_EQ(target.Bytes(), fresh) << where;
        EXPECT_EQ(source.Bytes(), fresh) << where;
        // Source and target count `to` bytes each, and the old bytes of the target are given back:
        // 300 replaced by 46 leaves 92, not 392.
        EXPECT_EQ(m.strings.Used(), 2 * to) << where;
      }
      {
        Text target = m.T(old);
        Text moving = source;
        target = std::move(moving);
        EXPECT_EQ(target.Bytes(), fresh) << where;
        // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
        EXPECT_EQ(moving.Bytes(), "") << where;
        // The move hands the count on with the bytes: source and target are counted, the emptied
        // text is not.
        EXPECT_EQ(m.strings.Used(), 2 * to) << where;
      }
      {
        Text copied(source);
        Text moved(std::move(copied));
        EXPECT_EQ(moved.Bytes(), fresh) << where;
        // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
        EXPECT_EQ(copied.Bytes(), "") << where;
        EXPECT_EQ(m.strings.Used(), 2 * to) << where;
      }
      // Only the source is left. A text that was moved from must give nothing back when it ends,
      // or the count would fall below `to`.
      EXPECT_EQ(m.strings.Used(), to) << where;
    }
  }
}

TEST(TextValues, SelfAssignmentChangesNeitherBytesNorCount) {
  for (const std::size_t length : {kLongestInPlace, kShortestOnHeap}) {
    TextMachine m;
    const std::string bytes = BytePattern(length);
    Text held = m.T(bytes);
    const Text& same = held;
    // Source and target are one object, so releasing the old bytes before taking the new ones
    // would lose both.
    held = same;
    EXPECT_EQ(held.Bytes(), bytes) << length;
    EXPECT_EQ(m.strings.Used(), length);
    Text& alsoSame = held;
    held = std::move(alsoSame);
    EXPECT_EQ(held.Bytes(), bytes) << length;
    EXPECT_EQ(m.strings.Used(), length);
  }
}

// A copy that does not fit the string space stops before it touches the
// target, whichever form the target and the source have.
TEST(TextValues, AFailedCopyAcrossTheBoundaryLeavesTheOldValue) {
  struct Case {
    std::size_t targetLength, sourceLength;
  };
  const Case cases[] = {{kShortestOnHeap, kLongestInPlace},
                        {kLongestInPlace, kShortestOnHeap},
                        {kShortestOnHeap, kShortestOnHeap},
                        {kLongestInPlace, kLongestInPlace}};
  for (const Case& c : cases) {
    const std::size_t held = c.targetLength + c.sourceLength;
    // For 47 replaced by 46, 93 bytes are held and the budget is 138, which leaves 45 free for a
    // copy of 46. The 47 bytes about to be replaced don't count as room, because the copy must
    // have its place before the old value goes.
    TextMachine m(held + c.sourceLength - 1);  // one byte short of the copy
    const std::string old = BytePattern(c.targetLength, 1);
    Text target = m.T(old);
    const Text source = m.T(BytePattern(c.sourceLength, 2));
    EXPECT_EQ(m.StopMessage([&] { target = source; }), "Out of string space") << held;
    EXPECT_EQ(target.Bytes(), old) << held;
    EXPECT_EQ(m.strings.Used(), held);
    // One byte more, 139 in the same example, and the same assignment goes through.
    TextMachine roomy(held + c.sourceLength);
    Text fits = roomy.T(old);
    const Text copied = roomy.T(source.Bytes());
    EXPECT_EQ(roomy.StopMessage([&] { fits = copied; }), "") << held;
    EXPECT_EQ(fits.Bytes(), source.Bytes()) << held;
  }
}

TEST(JoinText, JoinsAcrossTheInlineBoundary) {
  struct Case {
    std::size_t left, right;
  };
  // The sum decides the form of the result, not the form of either side: 23 + 23 is 46 and stays
  // in place, 23 + 24 is 47 and needs the heap.
  const Case cases[] = {
      {23, 23},
      {23, 24},
      {kLongestInPlace, 0},
      {kLongestInPlace, 1},
      {0, kShortestOnHeap},
      {kShortestOnHeap, kShortestOnHeap},
      {10, 16},
  };
  for (const Case& c : cases) {
    TextMachine m;
    const std::string left = BytePattern(c.left, 1);
    const std::string right = BytePattern(c.right, 2);
    const Text joined = JoinText(m.T(left), m.T(right));
    EXPECT_EQ(joined.Bytes(), left + right) << c.left << "+" << c.right;
    EXPECT_EQ(m.strings.Used(), c.left + c.right) << c.left << "+" << c.right;
  }
}

TEST(MadeTexts, BlanksAndCutsAcrossTheInlineBoundary) {
  TextMachine m;
  // One byte longer than the longest cut, so that MidText from 2 still finds all 47 bytes it is
  // asked for, the 2nd to the 48th.
  const std::string bytes = BytePattern(kShortestOnHeap + 1);
  const Text s = m.T(bytes);
  for (const std::size_t n : {kLongestInPlace, kShortestOnHeap}) {
    const auto count = static_cast<Int16>(n);
    EXPECT_EQ(BlankText(m.strings, count).Bytes(), std::string(n, ' ')) << n;
    EXPECT_EQ(LeftText(s, count).Bytes(), bytes.substr(0, n)) << n;
    EXPECT_EQ(MidText(s, 2, count).Bytes(), bytes.substr(1, n)) << n;
    // For n = 47 this is 45 + 5 = 50 bytes on the heap, trimmed back to 45 in place. The check
    // needs the last byte kept from the pattern to be no blank, or the trimming would go further.
    const Text padded = JoinText(LeftText(s, static_cast<Int16>(n - 2)), BlankText(m.strings, 5));
    EXPECT_EQ(TrimRight(padded).Bytes(), bytes.substr(0, n - 2)) << n;
  }
  EXPECT_EQ(m.strings.Used(), bytes.size());
}

TEST(TextAddress, IsTheFirstByteOrNullForEmpty) {
  TextMachine m;
  EXPECT_EQ(TextAddress(Text(m.strings)), nullptr);
  // An empty text cut from one on the heap must give null as well, not an address in the old
  // block.
  EXPECT_EQ(TextAddress(LeftText(m.T(BytePattern(kShortestOnHeap)), 0)), nullptr);
  for (const std::size_t length : {std::size_t{1}, kLongestInPlace, kShortestOnHeap}) {
    const Text s = m.T(BytePattern(length, 7));
    ASSERT_NE(TextAddress(s), nullptr);
    // The address is that of the text's own bytes, not of a copy, so `s` has to stay alive while
    // it is used.
    EXPECT_EQ(TextAddress(s), reinterpret_cast<const unsigned char*>(s.Bytes().data()));
    // The pattern counts down from its seed and wraps at 256: for 47 bytes the last is 7 - 46 =
    // -39, which is 217 as an unsigned char.
    EXPECT_EQ(TextAddress(s)[length - 1], static_cast<unsigned char>(7 - (length - 1)));
  }
}

}  // namespace
}  // namespace tolvar
