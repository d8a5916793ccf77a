// The screen dump is asked for by a host setting, read through the
// platform: the simulated PC's settings decide it, not the environment.
#include "platform/screen_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

class AskedScreenDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps runs at the same time out of each other's directory; a stray file
    // there would upset the entry count in the second test.
    base_ = fs::temp_directory_path() / ("tolvar-dump-" + std::to_string(std::random_device{}()));
    fs::create_directories(base_);
    // Offset 0 is the first cell's character and offset 1 its attribute, so the dump text has to
    // begin with "A".
    image_.Write(0, 'A');
    image_.Write(1, 0x1E);
  }
  void TearDown() override {
    // With an error code given, a failed removal does not throw out of the teardown.
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // Reads the bytes untranslated; a file that cannot be opened gives an empty string.
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path base_;
  ScreenImage image_;
  SimulatedPc pc_;
};

TEST_F(AskedScreenDump, IsWrittenToTheFileTheSettingNames) {
  const fs::path dump = base_ / "screen.txt";
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the dump has to replace it.
  std::ofstream(dump) << "an older dump";
  pc_.hostSettings[kScreenDumpSetting] = dump.string();
  WriteAskedScreenDump(pc_, image_);
  EXPECT_EQ(Read(dump), ScreenDumpText(image_));
  EXPECT_EQ(ScreenDumpText(image_).substr(0, 1), "A");
}

TEST_F(AskedScreenDump, IsNotWrittenWithoutASettingOrWithAnEmptyOne) {
  const fs::path dump = base_ / "screen.txt";
  std::ofstream(dump) << "an older dump";
  // Another setting naming the file asks for nothing.
  pc_.hostSettings["TOLVAR_DELIVERY"] = dump.string();
  WriteAskedScreenDump(pc_, image_);
  pc_.hostSettings[kScreenDumpSetting] = "";
  ::testing::internal::CaptureStderr();
  WriteAskedScreenDump(pc_, image_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "an empty name is told as none";
  EXPECT_EQ(Read(dump), "an older dump");
  // One entry, the old file, shows that no dump went to another name either.
  EXPECT_EQ(std::distance(fs::directory_iterator(base_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tolvar
