// Which directories the host says may be remembered: only those on a file
// system known to stamp a directory's times at every change of its entries.
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace tolvar {
namespace {

constexpr long kTmpfsType = 0x01021994;
constexpr long kProcType = 0x9FA0;

bool OfType(const char* path, long type) {
  struct statfs info {};
  return statfs(path, &info) == 0 && info.f_type == type;
}

TEST(PosixDirectoryTrust, ADirectoryOnTmpfsIsTrustedAndWhatIsNotADirectoryIsNot) {
  if (!OfType("/dev/shm", kTmpfsType)) GTEST_SKIP() << "/dev/shm is not a tmpfs here";
  const testing::TemporaryDirectory directory("tolvar-trust", "/dev/shm");
  ASSERT_FALSE(directory.Path().empty());
  const std::string& base = directory.Path();
  const int fd = open((base + "/file").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  MountTrust mounts;
  for (int look = 0; look < 2; ++look) {  // asked, then known by the mount
    EXPECT_TRUE(PosixPathStatus(base, mounts).timesShowEntryChanges) << look;
  }
  EXPECT_FALSE(PosixPathStatus(base + "/file", mounts).timesShowEntryChanges);
  EXPECT_FALSE(PosixPathStatus(base + "/missing", mounts).timesShowEntryChanges);
}

// procfs is local but lists what the kernel holds, with no times that
// follow it: a type not on the list, as overlay, FUSE or NFS are.
TEST(PosixDirectoryTrust, ADirectoryOnATypeNotListedIsNeverTrusted) {
  if (!OfType("/proc", kProcType)) GTEST_SKIP() << "/proc is not procfs here";
  MountTrust mounts;
  for (int look = 0; look < 2; ++look) {
    const PathStatus status = PosixPathStatus("/proc", mounts);
    EXPECT_EQ(status.kind, EntryKind::kDirectory);
    EXPECT_FALSE(status.timesShowEntryChanges) << look;
  }
}

// What the trust asks of the system, scripted: each answer as a test sets it.
struct ScriptedMounts {
  std::optional<std::uint32_t> type;
  std::vector<std::optional<std::uint64_t>> mountAnswers;  // one a call, the last repeated
  int typeCalls = 0;
  int mountCalls = 0;

  MountTrust Trust() {
    return MountTrust(MountTrust::Queries{[this](const char*) {
                                            ++typeCalls;
                                            return type;
                                          },
                                          [this](const char*) {
                                            const std::size_t call = std::min<std::size_t>(
                                                mountCalls++, mountAnswers.size() - 1);
                                            return mountAnswers[call];
                                          }});
  }
};

// A directory whose file system cannot be asked its type (statfs fails)
// is not trusted, whether its mount is known or not.
TEST(PosixDirectoryTrust, ADirectoryWhoseFileSystemTypeCannotBeAskedIsNotTrusted) {
  struct Case {
    std::optional<std::uint32_t> type;
    std::optional<std::uint64_t> mount;
    bool trusted;
  };
  const Case cases[] = {
      {std::nullopt, 7, false},
      {std::nullopt, std::nullopt, false},
      {0xEF53, 7, true},  // ext4, asked
      {0xEF53, std::nullopt, true},
      {0x65735546, 7, false},  // FUSE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type.value_or(0) << " on " << c.mount.value_or(0));
    ScriptedMounts system{c.type, {c.mount}};
    MountTrust trust = system.Trust();
    EXPECT_EQ(trust.TimesShowEntryChanges(c.mount, "dir"), c.trusted);
  }
}

// Another mount put in the path's place between the status and statfs:
// what statfs said may be of the new one, so it is neither trusted nor
// kept; asked again on the mount the status names, it is, and then kept.
TEST(PosixDirectoryTrust, AMountSwappedBetweenTheTwoCallsIsNotTrustedNorKept) {
  ScriptedMounts system{0x01021994, {8, 7}};  // tmpfs; the mount 8 first, then 7
  MountTrust trust = system.Trust();
  EXPECT_FALSE(trust.TimesShowEntryChanges(7, "dir"));
  EXPECT_TRUE(trust.TimesShowEntryChanges(7, "dir"));
  EXPECT_EQ(system.typeCalls, 2);
  EXPECT_TRUE(trust.TimesShowEntryChanges(7, "dir"));
  EXPECT_EQ(system.typeCalls, 2) << "known by the mount";
  EXPECT_EQ(system.mountCalls, 2);
}

// The working directory's status through its descriptor is the status "."
// gives: the same directory, and its times as they are now, not as they
// were when the descriptor was opened.
TEST(PosixWorkingDirectory, ItsStatusThroughTheDescriptorFollowsChangesAsTheNameDoes) {
  const testing::TemporaryDirectory directory("tolvar-working");
  ASSERT_FALSE(directory.Path().empty());
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  WorkingDirectoryHandle handle;
  MountTrust mounts;
  const int descriptor = handle.Descriptor();
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(handle.Descriptor(), descriptor);             // opened once
  EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);  // not left to commands
  const PathStatus opened = PosixPathStatus("", mounts, &handle);
  directory.Write("NEW.TXT", "x");  // the directory's times move on
  const PathStatus byDescriptor = PosixPathStatus("", mounts, &handle);
  const PathStatus byName = PosixPathStatus("", mounts);
  std::filesystem::current_path(before);
  EXPECT_EQ(byDescriptor.kind, EntryKind::kDirectory);
  EXPECT_EQ(byDescriptor.device, byName.device);
  EXPECT_EQ(byDescriptor.inode, byName.inode);
  EXPECT_EQ(byDescriptor.modified, byName.modified);
  EXPECT_EQ(byDescriptor.changed, byName.changed);
  EXPECT_EQ(byDescriptor.timesShowEntryChanges, byName.timesShowEntryChanges);
  EXPECT_NE(byDescriptor.changed, opened.changed);
}

// Only the working directory goes through the descriptor: another path is
// looked up by its name.
TEST(PosixWorkingDirectory, AnotherPathIsLookedUpByName) {
  const testing::TemporaryDirectory directory("tolvar-working");
  ASSERT_FALSE(directory.Path().empty());
  directory.Write("FILE.TXT", "x");
  WorkingDirectoryHandle handle;
  MountTrust mounts;
  const PathStatus file = PosixPathStatus(directory.Path() + "/FILE.TXT", mounts, &handle);
  EXPECT_EQ(file.kind, EntryKind::kFile);
  EXPECT_EQ(file.size, 1U);
}

}  // namespace
}  // namespace tolvar
