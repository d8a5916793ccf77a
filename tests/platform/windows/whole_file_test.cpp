// The file written whole or not at all, on Windows names: what is left in
// the directory after a success and after a failure.
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tolvar {
namespace {

namespace fs = std::filesystem;

const std::string kContents = std::string(6326, 'n');

class WindowsWholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("tolvar-whole-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "Folder");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  std::string Path(const std::string& inside) const { return (base_ / inside).string(); }

  std::string Read(const std::string& inside) const {
    std::ifstream in(base_ / inside, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(base_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path base_;
};

TEST_F(WindowsWholeFile, ReplacesAFileWholeAndLeavesNothingElse) {
  std::ofstream(base_ / "SCREEN.TXT", std::ios::binary) << "old contents";
  EXPECT_EQ(WriteWholeFile(Path("SCREEN.TXT"), kContents), std::nullopt);
  EXPECT_EQ(Read("SCREEN.TXT"), kContents);
  EXPECT_EQ(WriteWholeFile(Path("NEW.TXT"), kContents), std::nullopt);
  EXPECT_EQ(Read("NEW.TXT"), kContents);
  EXPECT_EQ(Entries(), (std::set<std::string>{"Folder", "NEW.TXT", "SCREEN.TXT"}));
}

TEST_F(WindowsWholeFile, ATargetThatCannotBeWrittenIsToldAndLeftAlone) {
  for (const std::string& target : {Path("Folder"), Path("Missing\\SCREEN.TXT")}) {
    const auto failure = WriteWholeFile(target, kContents);
    ASSERT_TRUE(failure.has_value()) << target;
    EXPECT_FALSE(failure->empty());
    EXPECT_NE(failure->back(), '.') << *failure;
    EXPECT_EQ(Entries(), std::set<std::string>{"Folder"}) << target;
    EXPECT_TRUE(fs::is_empty(base_ / "Folder"));
  }
}

// The name comes as the host setting reads, in UTF-8: a letter beyond ASCII
// is that letter in the name, whatever the ANSI code page.
TEST_F(WindowsWholeFile, ANameInUtf8IsTheFileOfThoseLetters) {
  EXPECT_EQ(WriteWholeFile(Path("") + "R\xC3\xA4kna \xE2\x82\xAC.TXT", kContents), std::nullopt);
  EXPECT_TRUE(fs::exists(base_ / L"R\u00E4kna \u20AC.TXT"));
  std::ifstream in(base_ / L"R\u00E4kna \u20AC.TXT", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), kContents);
}

// NUL is a device in every directory: written to as it stands, no file of
// that name made.
TEST_F(WindowsWholeFile, ADeviceIsWrittenToAsItStands) {
  EXPECT_EQ(WriteWholeFile(Path("NUL"), kContents), std::nullopt);
  EXPECT_EQ(Entries(), std::set<std::string>{"Folder"});
}

}  // namespace
}  // namespace tolvar
