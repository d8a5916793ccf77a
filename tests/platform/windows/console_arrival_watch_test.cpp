// The Windows watch of the places the file test tells, on a real
// temporary tree: what brings news and what does not. A change is told
// when the system gets to it, so each waits for the watch's event first.
#include "platform/windows/console_arrival_watch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/simulated/simulated_pc.h"
#include "platform/windows/console_files.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

class WatchedWindowsFiles : public FileSystem {
 public:
  FileNaming Naming() override { return {.drivesAndShares = true, .caseBlind = true}; }
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override {
    return ConsoleListDirectory(path, visit);
  }
  PathStatus StatusOf(const std::string& path) override { return ConsolePathStatus(path); }
  FileTime FileClock() override { return ConsoleFileClock(); }
  void ExpectArrival(const ArrivalPlaces& where) override { watch.Expect(where); }

  ConsoleArrivalWatch watch;
};

class StillClock : public MonotonicClock {
 public:
  std::uint64_t Microseconds() override { return 0; }
};

class WindowsArrivalWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("tolvar-arrival-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "In");
  }
  void TearDown() override {
    // A watched directory's removal waits for its watch to let go, and the
    // directories above it cannot be removed meanwhile.
    files_.watch.Expect(ArrivalPlaces{});
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  std::string Dos(const std::string& inside) const {
    std::string name = base_.string();
    for (char& c : name) c = c == '/' ? '\\' : c;
    return name + "\\" + inside;
  }
  bool Test(const std::string& inside) {
    return finder_.FileExists(Text(strings_, Dos(inside))) != kFalse;
  }
  // Waits for the watch to be told of a change, then reads it.
  bool News() {
    if (!files_.watch.Watching()) return false;
    if (WaitForSingleObject(files_.watch.Event(), 5000) != WAIT_OBJECT_0) return false;
    return files_.watch.Take();
  }
  void Write(const fs::path& path, const char* text) { std::ofstream(path) << text; }

  fs::path base_;
  WatchedWindowsFiles files_;
  StillClock clock_;
  SimulatedPc pc_;
  Ending ending_{pc_};
  ErrorStop errors_{pc_, ending_};
  StringSpace strings_{errors_};
  FileFinder finder_{files_, clock_, 0, true};
};

TEST_F(WindowsArrivalWatch, AFileRenamedOrMovedInWithItsContentsIsNews) {
  ASSERT_FALSE(Test("IN\\REPORT.TXT"));
  ASSERT_TRUE(files_.watch.Watching());
  Write(base_ / "In" / "report.part", "contents");
  EXPECT_FALSE(News());  // another name
  fs::rename(base_ / "In" / "report.part", base_ / "In" / "report.txt");
  EXPECT_TRUE(News());
  fs::remove(base_ / "In" / "report.txt");
  EXPECT_FALSE(News());
  Write(base_ / "report.part", "contents");
  fs::rename(base_ / "report.part", base_ / "In" / "Report.Txt");
  EXPECT_TRUE(News());
  EXPECT_TRUE(Test("IN\\REPORT.TXT"));
}

TEST_F(WindowsArrivalWatch, AnEmptyFileJustMadeOrAnotherNameIsNoNews) {
  ASSERT_FALSE(Test("IN\\REPORT.TXT"));
  std::ofstream(base_ / "In" / "report.txt").close();
  EXPECT_FALSE(News());
  fs::remove(base_ / "In" / "report.txt");
  EXPECT_FALSE(News());
  Write(base_ / "other.part", "contents");
  fs::rename(base_ / "other.part", base_ / "In" / "other.txt");
  EXPECT_FALSE(News());
}

TEST_F(WindowsArrivalWatch, ADirectoryOfThePathMadeIsNewsAndTheWatchMovesIntoIt) {
  ASSERT_FALSE(Test("IN\\SUB\\REPORT.TXT"));
  fs::create_directory(base_ / "In" / "Sub");
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("IN\\SUB\\REPORT.TXT"));
  Write(base_ / "report.part", "contents");
  fs::rename(base_ / "report.part", base_ / "In" / "Sub" / "report.txt");
  EXPECT_TRUE(News());
  EXPECT_TRUE(Test("IN\\SUB\\REPORT.TXT"));
}

}  // namespace
}  // namespace tolvar
