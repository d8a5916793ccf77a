#include "runtime/text_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "byte_pattern.h"

namespace tolvar {
namespace {

TextBytes Holding(const std::string& bytes) {
  TextBytes held;
  held.Assign(bytes);
  return held;
}

TEST(TextBytes, HoldUpTo46BytesInPlace) {
  struct Case {
    std::size_t length;
    bool onHeap;
  };
  const Case cases[] = {{0, false},  {1, false}, {34, false},
                        {46, false}, {47, true}, {32767, true}};
  for (const Case& c : cases) {
    const std::string bytes = BytePattern(c.length);
    const TextBytes held = Holding(bytes);
    EXPECT_EQ(held.OnHeap(), c.onHeap) << c.length;
    EXPECT_EQ(held.View(), bytes) << c.length;
    EXPECT_EQ(held.Size(), c.length);
    TextBytes written;
    bytes.copy(written.Overwrite(c.length), c.length);
    EXPECT_EQ(written.OnHeap(), c.onHeap) << c.length;
    EXPECT_EQ(written.View(), bytes) << c.length;
  }
}

// Every way from one form to the other and back, through each operation
// that replaces the bytes.
TEST(TextBytes, ReplacingKeepsTheNewBytesWhicheverFormEachSideHas) {
  const std::size_t lengths[] = {0, 45, 46, 47, 48, 300};
  for (const std::size_t from : lengths) {
    for (const std::size_t to : lengths) {
      const std::string old = BytePattern(from, 1);
      const std::string fresh = BytePattern(to, 2);
      const TextBytes source = Holding(fresh);
      {
        TextBytes target = Holding(old);
        target = source;
        EXPECT_EQ(target.View(), fresh) << from << " copied over by " << to;
        EXPECT_EQ(source.View(), fresh);
      }
      {
        TextBytes target = Holding(old);
        TextBytes moving = source;
        target = std::move(moving);
        EXPECT_EQ(target.View(), fresh) << from << " moved over by " << to;
        // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
        EXPECT_EQ(moving.Size(), 0u);
        EXPECT_FALSE(moving.OnHeap());
      }
      {
        TextBytes target = Holding(old);
        target.Assign(fresh);
        EXPECT_EQ(target.View(), fresh) << from << " assigned " << to;
      }
      {
        TextBytes target = Holding(old);
        fresh.copy(target.Overwrite(to), to);
        EXPECT_EQ(target.View(), fresh) << from << " overwritten with " << to;
      }
    }
  }
}

TEST(TextBytes, MovingLeavesTheSourceEmptyInEitherForm) {
  for (const std::size_t length : {std::size_t{46}, std::size_t{47}}) {
    const std::string bytes = BytePattern(length);
    TextBytes source = Holding(bytes);
    const TextBytes moved(std::move(source));
    EXPECT_EQ(moved.View(), bytes) << length;
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(source.View(), "") << length;
    EXPECT_FALSE(source.OnHeap()) << length;
    source.Assign("again");  // still usable, and frees nothing it no longer owns
    EXPECT_EQ(source.View(), "again");
  }
}

TEST(TextBytes, SelfAssignmentKeepsTheBytes) {
  for (const std::size_t length : {std::size_t{46}, std::size_t{47}}) {
    const std::string bytes = BytePattern(length);
    TextBytes held = Holding(bytes);
    const TextBytes& same = held;
    held = same;
    EXPECT_EQ(held.View(), bytes) << length;
    TextBytes& alsoSame = held;
    held = std::move(alsoSame);
    EXPECT_EQ(held.View(), bytes) << length;
  }
}

// Taking a part of one's own bytes: the source must outlive the copy, and
// an overlapping one must be moved, not copied.
TEST(TextBytes, MayTakeAPartOfTheirOwnBytes) {
  struct Case {
    std::size_t length, from, count;
  };
  const Case cases[] = {
      {46, 1, 45},   // inline, overlapping
      {47, 1, 46},   // heap to inline, the source freed only after
      {100, 1, 47},  // heap to a new heap block
      {47, 0, 47},   // the whole of it
  };
  for (const Case& c : cases) {
    const std::string bytes = BytePattern(c.length);
    TextBytes held = Holding(bytes);
    held.Assign(held.View().substr(c.from, c.count));
    EXPECT_EQ(held.View(), bytes.substr(c.from, c.count)) << c.length << " " << c.from;
  }
}

}  // namespace
}  // namespace tolvar
