// A directory that cannot be read for want of descriptors or memory is
// told once, unlike one that is missing or closed to the user.
#include "platform/posix/shortage_notice.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "support/temporary_directory.h"

namespace tolvar {
namespace {

TEST(ShortageOf, NamesTheResourceAndOnlyForAShortage) {
  struct Case {
    int error;
    std::optional<std::string_view> resource;
  };
  const Case cases[] = {
      {EMFILE, "out of file descriptors"},  // the process's limit
      {ENFILE, "out of file descriptors"},  // the system's
      {ENOMEM, "out of memory"},
      {ENOENT, std::nullopt},
      {EACCES, std::nullopt},
      {ENOTDIR, std::nullopt},
      {ENXIO, std::nullopt},  // no terminal at all
      {0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ShortageOf(c.error), c.resource);
  }
}

struct Told {
  std::vector<std::string> lines;
  ShortageNotice Notice() {
    return ShortageNotice([this](std::string_view what, std::string_view reason) {
      lines.push_back(std::string(what) + ": " + std::string(reason));
    });
  }
};

TEST(ShortageNotice, TellsEachThingNotDoneAndEachResourceOnce) {
  Told told;
  ShortageNotice notice = told.Notice();
  EXPECT_TRUE(notice.Tell(EMFILE, "a reading"));
  EXPECT_TRUE(notice.Tell(EMFILE, "a reading"));
  EXPECT_TRUE(notice.Tell(ENOMEM, "a reading"));
  EXPECT_TRUE(notice.Tell(EMFILE, "a status"));
  EXPECT_FALSE(notice.Tell(ENOENT, "a reading"));
  EXPECT_EQ(told.lines,
            (std::vector<std::string>{
                "a reading: out of file descriptors (" + std::string(std::strerror(EMFILE)) + ")",
                "a reading: out of memory (" + std::string(std::strerror(ENOMEM)) + ")",
                "a status: out of file descriptors (" + std::string(std::strerror(EMFILE)) + ")",
            }));
}

// Runs `body` in a child process (the descriptor limit is for it alone)
// and returns its exit status.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every descriptor a process may have in use: a reading cannot open its
// directory, and says so once however often it is tried; a missing
// directory and one closed to the user are not a shortage.
TEST(PosixListDirectory, ADirectoryNotOpenedForWantOfDescriptorsIsToldOnce) {
  testing::TemporaryDirectory directory("tolvar-shortage");
  ASSERT_FALSE(directory.Path().empty());
  const int status = InChild([&] {
    Told told;
    ShortageNotice notice = told.Notice();
    const auto nothing = [](std::string_view) { return true; };
    if (!PosixListDirectory(directory.Path(), nothing, &notice)) return 10;
    if (PosixListDirectory(directory.Path() + "/missing", nothing, &notice)) return 11;
    if (!told.lines.empty()) return 12;
    const rlimit limit{3, 3};  // standard input, output and error
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 13;
    for (int test = 0; test < 3; ++test) {
      if (PosixListDirectory(directory.Path(), nothing, &notice)) return 14;
    }
    if (told.lines.size() != 1) return 15;
    const std::string expected =
        "a directory could not be read for the file test, tried again at each test: out of file "
        "descriptors (" +
        std::string(std::strerror(EMFILE)) + ")";
    return told.lines[0] == expected ? 0 : 16;
  });
  EXPECT_EQ(status, 0) << "10: not read, 11: a missing one read, 12: a missing one told, 13: no "
                          "limit, 14: read without a descriptor, 15: not told once, 16: told so";
}

}  // namespace
}  // namespace tolvar
