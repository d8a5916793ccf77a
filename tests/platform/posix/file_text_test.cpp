// A small file read whole with plain system calls, as terminfo entries and
// /proc files are read.
#include "platform/posix/file_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temporary_directory.h"

namespace tolvar {
namespace {

TEST(FileText, AFileIsReadWholeUpToTheLimitAndNotOneByteMore) {
  const testing::TemporaryDirectory directory("tolvar-file-text");
  ASSERT_FALSE(directory.Path().empty());
  // Longer than one read block, so the reading goes on past the first.
  const std::string contents = std::string(5000, 'a') + '\0' + "end";
  directory.Write("entry", contents);
  const std::string path = directory.Path() + "/entry";
  struct Case {
    std::size_t limit;
    std::size_t expected;
  };
  for (const Case& c :
       {Case{contents.size() + 1, contents.size()}, Case{contents.size(), contents.size()},
        Case{contents.size() - 1, contents.size() - 1}, Case{4096, 4096}, Case{0, 0}}) {
    const std::optional<std::string> text = ReadFileText(path, c.limit);
    ASSERT_TRUE(text) << c.limit;
    EXPECT_EQ(*text, contents.substr(0, c.expected)) << c.limit;
  }
}

TEST(FileText, AProcFileWithoutASizeIsReadToItsEnd) {
  const std::optional<std::string> status = ReadFileText("/proc/self/status", std::size_t{1} << 20);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("CapEff:"), std::string::npos);
}

TEST(FileText, AMissingFileOrADirectoryGivesNothing) {
  const testing::TemporaryDirectory directory("tolvar-file-text");
  EXPECT_FALSE(ReadFileText(directory.Path() + "/missing", 100));
  EXPECT_FALSE(ReadFileText(directory.Path(), 100));  // read fails with EISDIR
}

}  // namespace
}  // namespace tolvar
