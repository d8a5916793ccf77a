// Where the file test tells the host a file would arrive: the directories
// a test that found nothing reached deepest, and what may come there.
#include "system/arrival_lookout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

// Gives each test a simulated PC that serves the finder both as the disk searched and as the host
// told of an expected arrival. What was told is read back from pc.expectedArrival.
class ArrivalLookoutTest : public ::testing::Test {
 protected:
  Int16 Test(const std::string& name) { return finder.FileExists(Text(strings, name)); }
  // Reads expectedArrival without checking it, so a search that found nothing must have come
  // first. The set drops order and repeats.
  std::set<std::string> Places() const {
    std::set<std::string> places;
    for (const ArrivalPlaces::Place& place : pc.expectedArrival->places) {
      places.insert(place.directory);
    }
    return places;
  }

  // Members are built in this order, and each needs those before it: the error stop takes the PC
  // and the ending, the string space takes the error stop.
  SimulatedPc pc;
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  StringSpace strings{errors};
  FileFinder finder{pc, pc, 0, true};
};

TEST_F(ArrivalLookoutTest, TheFilesDirectoryInEverySpellingFollowedIsThePlace) {
  pc.disk.AddDirectory("In");
  pc.disk.AddDirectory("IN");
  pc.disk.AddDirectory("Out");
  ASSERT_EQ(Test("in\\REPORT.TXT"), kFalse);
  ASSERT_TRUE(pc.expectedArrival);
  EXPECT_EQ(Places(), (std::set<std::string>{"In", "IN"}));
  EXPECT_TRUE(pc.expectedArrival->holdFile);
  // The status told with a place is the one the directory has now, so a later change can be seen
  // by comparing the two.
  EXPECT_EQ(pc.expectedArrival->places[0].status,
            pc.StatusOf(pc.expectedArrival->places[0].directory));
  const auto& awaited = pc.expectedArrival->awaited;
  EXPECT_TRUE(awaited("report.txt"));
  EXPECT_TRUE(awaited("Report.Txt"));
  // The whole name has to match, apart from case: a longer name that merely begins with it is not
  // awaited.
  EXPECT_FALSE(awaited("report.txt.part"));
  EXPECT_FALSE(awaited("in"));
}

TEST_F(ArrivalLookoutTest, AMissingDirectoryLeavesTheDeepestThereIsAwaitingTheNextName) {
  pc.disk.AddDirectory("In");
  ASSERT_EQ(Test("IN\\SUB\\REPORT.TXT"), kFalse);
  EXPECT_EQ(Places(), (std::set<std::string>{"In"}));
  // What is missing is SUB, a directory on the way, so the place told would not hold the file
  // itself, and only that next name is awaited.
  EXPECT_FALSE(pc.expectedArrival->holdFile);
  EXPECT_TRUE(pc.expectedArrival->awaited("sub"));
  EXPECT_TRUE(pc.expectedArrival->awaited("Sub"));
  EXPECT_FALSE(pc.expectedArrival->awaited("report.txt"));
  pc.disk.AddDirectory("In/sub");
  // The same finder searches again, and what it tells now replaces the earlier place instead of
  // adding to it.
  ASSERT_EQ(Test("IN\\SUB\\REPORT.TXT"), kFalse);
  EXPECT_EQ(Places(), (std::set<std::string>{"In/sub"}));
  EXPECT_TRUE(pc.expectedArrival->holdFile);
  EXPECT_TRUE(pc.expectedArrival->awaited("report.txt"));
}

TEST_F(ArrivalLookoutTest, AWildcardAwaitsWhatItMatches) {
  ASSERT_EQ(Test("*.TXT"), kFalse);
  // A name without a directory is awaited at the top, whose path is empty.
  EXPECT_EQ(Places(), (std::set<std::string>{""}));
  EXPECT_TRUE(pc.expectedArrival->awaited("notes.txt"));
  EXPECT_FALSE(pc.expectedArrival->awaited("notes.doc"));
}

TEST_F(ArrivalLookoutTest, AFoundFileTellsNothing) {
  pc.disk.AddFile("report.txt");
  ASSERT_NE(Test("REPORT.TXT"), kFalse);
  EXPECT_EQ(pc.arrivalTells, 0);
  EXPECT_FALSE(pc.expectedArrival);
}

TEST_F(ArrivalLookoutTest, EightSpellingsAreToldAndANinthIsLeftToTheTests) {
  const char* spellings[] = {"abcd", "Abcd", "aBcd", "abCd", "abcD",
                             "ABcd", "AbCd", "AbcD", "aBCd"};
  // Eight directories give eight places; the ninth matches "ABCD" just as well, yet the list stays
  // at eight.
  for (const std::size_t count : {std::size_t{8}, std::size_t{9}}) {
    SCOPED_TRACE(count);
    SimulatedPc machine;
    for (std::size_t i = 0; i < count; ++i) machine.disk.AddDirectory(spellings[i]);
    FileFinder run(machine, machine, 0, true);
    ASSERT_EQ(run.FileExists(Text(strings, "ABCD\\X")), kFalse);
    EXPECT_EQ(machine.expectedArrival->places.size(), 8u);
  }
}

// A host whose lookups ignore case finds a literal name in one lookup and
// walks nothing: the name's own directories are asked, deepest first.
TEST_F(ArrivalLookoutTest, OnAHostThatIgnoresCaseTheOwnDirectoriesAreAsked) {
  struct Case {
    const char* present;  // nullptr: none
    const char* place;
    bool holdFile;
  };
  // Going up from IN/SUB, the first directory that exists is the place: IN/SUB, then IN, then the
  // top. Only the first of these would hold the file.
  const Case cases[] = {{"IN/SUB", "IN/SUB", true}, {"IN", "IN", false}, {nullptr, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    SimulatedPc machine;
    machine.disk.naming.caseBlind = true;
    if (c.present != nullptr) machine.disk.AddDirectory("IN");
    if (c.present != nullptr && std::string(c.present) == "IN/SUB")
      machine.disk.AddDirectory("IN/SUB");
    FileFinder run(machine, machine, 0, true);
    ASSERT_EQ(run.FileExists(Text(strings, "IN\\SUB\\REPORT.TXT")), kFalse);
    ASSERT_EQ(machine.expectedArrival->places.size(), 1u);
    EXPECT_EQ(machine.expectedArrival->places[0].directory, c.place);
    EXPECT_EQ(machine.expectedArrival->holdFile, c.holdFile);
  }
}

TEST(ArrivalWatchSetting, OnlyOffTurnsItOff) {
  EXPECT_TRUE(ArrivalWatchWanted(std::nullopt));
  // The value is compared exactly: capitals or a trailing blank don't make it "off", and an unset
  // value leaves the watch on too.
  for (const char* on : {"", "on", "OFF", "0", "off "}) EXPECT_TRUE(ArrivalWatchWanted(on)) << on;
  EXPECT_FALSE(ArrivalWatchWanted("off"));
}

}  // namespace
}  // namespace tolvar
