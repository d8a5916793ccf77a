// The watch of the places the file test tells, on real directories: what
// brings news, what does not, and how the watch follows the name's path
// as its directories come, go, are renamed or mounted over. inotify queues
// an event before the call that caused it returns, so each change is
// looked for at once, without waiting.
#include "platform/posix/arrival_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "support/temporary_directory.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

// The host's files, as the program's platform gives them, with the watch.
class WatchedHostFiles : public FileSystem {
 public:
  PathStatus StatusOf(const std::string& path) override { return PosixPathStatus(path, mounts_); }
  FileTime FileClock() override { return PosixFileClock(); }
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override {
    return PosixListDirectory(path, visit);
  }
  void ExpectArrival(const ArrivalPlaces& where) override {
    told = where;
    changedSinceTest = watch.Expect(where) || changedSinceTest;
  }

  ArrivalWatch watch;
  std::optional<ArrivalPlaces> told;
  bool changedSinceTest = false;

 private:
  MountTrust mounts_;
};

// A tmpfs mounted for one test, and unmounted on every way out of it.
class MountedTmpfs {
 public:
  explicit MountedTmpfs(const std::string& at) : at_(at) {
    mounted_ = mount("tolvar-test", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_) failure_ = std::strerror(errno);
  }
  ~MountedTmpfs() { Unmount(); }
  MountedTmpfs(const MountedTmpfs&) = delete;
  MountedTmpfs& operator=(const MountedTmpfs&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Failure() const { return failure_; }
  bool Unmount() {
    if (!mounted_) return false;
    mounted_ = false;
    return umount(at_.c_str()) == 0;
  }

 private:
  std::string at_;
  bool mounted_ = false;
  std::string failure_;
};

class HostClock : public MonotonicClock {
 public:
  std::uint64_t Microseconds() override { return MonotonicNanoseconds() / 1000; }
};

// Whether a watch has news now, read as the pause reads it.
bool NewsOf(ArrivalWatch& watch) {
  const std::span<pollfd> entries = watch.PollEntries();
  if (entries.empty()) return false;
  return poll(entries.data(), entries.size(), 0) > 0 && watch.Take();
}

class ArrivalWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(base_.Path().empty()); }

  std::string At(const std::string& relative) const { return base_.Path() + "/" + relative; }
  // The DOS spelling of a path under the test's directory.
  std::string Dos(const std::string& relative) const {
    std::string name = At(relative);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
  }

  // One test of the run, as the loop makes it; true when found.
  bool Test(const std::string& relative) {
    return finder_.FileExists(Text(strings_, Dos(relative))) != kFalse;
  }
  // Whether the watch has news now, read as the pause reads it.
  bool News() { return NewsOf(files_.watch); }
  // The one place told and watched, relative to the test's directory.
  std::string Watched() const {
    if (!files_.told || files_.told->places.size() != 1 || files_.watch.WatchedPlaces() != 1) {
      return "(none)";
    }
    return files_.told->places[0].directory.substr(base_.Path().size());
  }
  void Make(const std::string& relative) const { base_.Write(relative, "x"); }

  testing::TemporaryDirectory base_{"tolvar-arrival"};
  WatchedHostFiles files_;
  HostClock clock_;
  SimulatedPc pc_;
  Ending ending_{pc_};
  ErrorStop errors_{pc_, ending_};
  StringSpace strings_{errors_};
  FileFinder finder_{files_, clock_, 0, true};
};

TEST_F(ArrivalWatchTest, WhatArrivesCompleteBringsNewsAndABareCreationDoesNot) {
  struct Case {
    const char* what;
    std::function<void(const std::string& in)> change;
    bool news;
  };
  const Case cases[] = {
      {"moved in",
       [](const std::string& in) {
         std::FILE* f = std::fopen((in + "/part").c_str(), "w");
         std::fclose(f);
         fs::rename(in + "/part", in + "/report.txt");
       },
       true},
      {"closed after writing",
       [](const std::string& in) {
         std::FILE* f = std::fopen((in + "/Report.TXT").c_str(), "w");
         std::fputs("data", f);
         std::fclose(f);
       },
       true},
      {"a link to a file",
       [](const std::string& in) { fs::create_symlink("elsewhere", in + "/REPORT.TXT"); }, true},
      {"a second name of a file",
       [](const std::string& in) {
         std::fclose(std::fopen((in + "/first").c_str(), "w"));
         fs::create_hard_link(in + "/first", in + "/report.txt");
       },
       true},
      {"a directory of that name",
       [](const std::string& in) { fs::create_directory(in + "/report.txt"); }, true},
      {"another name closed after writing",
       [](const std::string& in) {
         std::FILE* f = std::fopen((in + "/other.txt").c_str(), "w");
         std::fputs("data", f);
         std::fclose(f);
       },
       false},
      {"another name moved in",
       [](const std::string& in) {
         std::fclose(std::fopen((in + "/part").c_str(), "w"));
         fs::rename(in + "/part", in + "/report.txt.part");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TemporaryDirectory base("tolvar-arrival");
    fs::create_directory(base.Path() + "/in");
    std::string dos = base.Path() + "/in/REPORT.TXT";
    std::replace(dos.begin(), dos.end(), '/', '\\');
    WatchedHostFiles files;
    FileFinder finder(files, clock_, 0, true);
    ASSERT_EQ(finder.FileExists(Text(strings_, dos)), kFalse);
    ASSERT_EQ(files.watch.WatchedPlaces(), 1u);
    c.change(base.Path() + "/in");
    EXPECT_EQ(NewsOf(files.watch), c.news);
  }
}

TEST_F(ArrivalWatchTest, AFileBeingWrittenBringsNewsOnlyWhenItIsClosed) {
  fs::create_directory(At("in"));
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  const int fd = open(At("in/report.txt").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "half", 4), 4);
  EXPECT_FALSE(News());
  close(fd);
  EXPECT_TRUE(News());
  EXPECT_FALSE(News());  // read once
}

TEST_F(ArrivalWatchTest, APathThatAppearsIsFollowedDownToTheFilesDirectory) {
  ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
  EXPECT_EQ(Watched(), "");  // the deepest directory there is
  EXPECT_FALSE(files_.told->holdFile);
  Make("other");
  EXPECT_FALSE(News());
  fs::create_directory(At("In"));  // in another case
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
  EXPECT_EQ(Watched(), "/In");
  fs::create_directory(At("In/SUB"));
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
  EXPECT_EQ(Watched(), "/In/SUB");
  EXPECT_TRUE(files_.told->holdFile);
  Make("In/SUB/report.tmp");
  fs::rename(At("In/SUB/report.tmp"), At("In/SUB/report.txt"));
  EXPECT_TRUE(News());
  EXPECT_TRUE(Test("in/sub/REPORT.TXT"));
}

TEST_F(ArrivalWatchTest, APathThatDisappearsIsWatchedWhereItEndsAndAgainWhenItReturns) {
  fs::create_directories(At("in/sub"));
  ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
  EXPECT_EQ(Watched(), "/in/sub");
  fs::remove_all(At("in"));
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
  EXPECT_EQ(Watched(), "");
  fs::create_directory(At("in"));
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
  EXPECT_EQ(Watched(), "/in");
}

TEST_F(ArrivalWatchTest, ARenameOfADirectoryOnThePathIsNews) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* watchedAfter;
  };
  const Case cases[] = {
      {"the file's directory moved away", "in/sub", "in/gone", "/in"},
      {"a directory above it moved away", "in", "gone", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(At("in"));
    fs::remove_all(At("gone"));
    fs::create_directories(At("in/sub"));
    ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
    EXPECT_EQ(Watched(), "/in/sub");
    fs::rename(At(c.from), At(c.to));
    EXPECT_TRUE(News());
    ASSERT_FALSE(Test("in/sub/REPORT.TXT"));
    EXPECT_EQ(Watched(), c.watchedAfter);
  }
  // A directory renamed into the path's place brings news where it lands.
  fs::create_directories(At("ready/sub"));
  Make("ready/sub/report.txt");
  fs::rename(At("ready"), At("in"));
  EXPECT_TRUE(News());
  EXPECT_TRUE(Test("in/sub/REPORT.TXT"));
}

TEST_F(ArrivalWatchTest, AMountOverThePathIsNewsAndTheWatchMovesOntoIt) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  fs::create_directories(At("in"));
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  EXPECT_EQ(Watched(), "/in");
  MountedTmpfs tmpfs(At("in"));
  if (!tmpfs.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.Failure();
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  EXPECT_EQ(Watched(), "/in");
  Make("in/report.txt");  // on the tmpfs
  EXPECT_TRUE(News());
  EXPECT_TRUE(Test("in/REPORT.TXT"));
  fs::remove(At("in/report.txt"));
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  ASSERT_TRUE(tmpfs.Unmount());
  EXPECT_TRUE(News());
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  Make("in/report.txt");  // on the directory beneath again
  EXPECT_TRUE(News());
}

TEST_F(ArrivalWatchTest, AnUnrelatedMountIsNoNews) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  fs::create_directories(At("in"));
  fs::create_directories(At("elsewhere"));
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  MountedTmpfs tmpfs(At("elsewhere"));
  if (!tmpfs.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.Failure();
  EXPECT_FALSE(News());
}

TEST_F(ArrivalWatchTest, AChangeBetweenTheTestAndTheWatchAsksForATestAtOnce) {
  fs::create_directory(At("in"));
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  EXPECT_FALSE(files_.changedSinceTest);
  // The same places again cost nothing and say nothing.
  ASSERT_FALSE(Test("in/REPORT.TXT"));
  EXPECT_FALSE(files_.changedSinceTest);
  // Told a status older than the directory's: it changed in between.
  ArrivalPlaces stale = *files_.told;
  stale.places[0].status.modified.seconds -= 10;
  stale.places[0].status.inode += 1;  // another directory than the one watched
  EXPECT_TRUE(files_.watch.Expect(stale));
}

TEST_F(ArrivalWatchTest, WhereNothingCanBeWatchedNothingIs) {
  // A directory whose file system is not known to report its changes.
  ArrivalPlaces proc;
  MountTrust mounts;
  proc.places.push_back({"/proc", PosixPathStatus("/proc", mounts)});
  proc.holdFile = true;
  proc.awaited = [](std::string_view) { return true; };
  ASSERT_EQ(proc.places[0].status.kind, EntryKind::kDirectory);
  ArrivalWatch untrusted;
  EXPECT_FALSE(untrusted.Expect(proc));
  EXPECT_FALSE(untrusted.Watching());
  EXPECT_EQ(untrusted.WatchedPlaces(), 0u);

  // No descriptor left for an inotify instance. The same calls are made
  // once before, on another watch, and nothing else is called under the
  // limit: a sanitizer's first check of a call needs descriptors of its own.
  fs::create_directory(At("in"));
  const Text name(strings_, Dos("in/REPORT.TXT"));
  WatchedHostFiles before;
  FileFinder(before, clock_, 0, true).FileExists(name);
  ASSERT_TRUE(before.watch.Watching());
  WatchedHostFiles limited;
  FileFinder finder(limited, clock_, 0, true);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit none = limit;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const Int16 found = finder.FileExists(name);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_EQ(found, kFalse);
  EXPECT_FALSE(limited.watch.Watching());
  EXPECT_EQ(limited.watch.WatchedPlaces(), 0u);
  // Nor is it tried again at every test of the same places.
  EXPECT_EQ(finder.FileExists(name), kFalse);
  EXPECT_FALSE(limited.watch.Watching());
}

}  // namespace
}  // namespace tolvar
