// Which directories the host says may be remembered: only those on a file
// system known to stamp a directory's times at every change of its entries.
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  char pattern[] = "/dev/shm/tolvar-trust-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  const int fd = open((base + "/file").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  MountTrust mounts;
  for (int look = 0; look < 2; ++look) {  // asked, then known by the mount
    EXPECT_TRUE(PosixPathStatus(base, mounts).timesShowEntryChanges) << look;
  }
  EXPECT_FALSE(PosixPathStatus(base + "/file", mounts).timesShowEntryChanges);
  EXPECT_FALSE(PosixPathStatus(base + "/missing", mounts).timesShowEntryChanges);
  std::filesystem::remove_all(base);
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

}  // namespace
}  // namespace tolvar
