/*
 * Checks how key cells become a command that cmd runs, or are refused with a message on standard
 * error. Every test passes an invalid input handle, so nothing can be typed at a console and a
 * command can only be run. Each command appends to a log file, and the tests read that file to
 * learn whether, and how often, it ran.
 */
#include "platform/windows/console_delivery.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_cells.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test processes that run at the same time apart.
class CmdDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolvar-cmd-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir_);
    // The space in the name forces the commands to quote it, so a redirection works only if the
    // quotes reach cmd intact.
    log_ = dir_.string() + "\\ran log.txt";
  }
  void TearDown() override {
    // With an error code to fill, a failed removal does not throw out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Text mode turns cmd's line ends into a single \n. A log that was never created reads as an
  // empty string.
  std::string Log() {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
  std::string log_;
  ConsoleInput noConsole{INVALID_HANDLE_VALUE};
};

TEST_F(CmdDelivery, WithoutTheConsoleTheCommandRunsOnceWithItsQuotes) {
  // No space stands before >>, because echo would write it to the log too.
  const std::string command = "echo \"one two\">>\"" + log_ + "\"";
  // Two lines are entered but only the first runs, so "again" is missing from the log.
  DeliverToConsole(DeliveryMode::kAuto, CellsOf(command + "\recho again>>\"" + log_ + "\"\r"),
                   false, noConsole, false);
  EXPECT_EQ(Log(), "\"one two\"\n");
}

TEST_F(CmdDelivery, NothingRunsWhenDeliveryIsOffOrNoLineIsEntered) {
  const std::string command = "echo ran>>\"" + log_ + "\"";
  DeliverToConsole(DeliveryMode::kNone, CellsOf(command + "\r"), false, noConsole, false);
  DeliverToConsole(DeliveryMode::kAuto, CellsOf(command), false, noConsole, false);
  DeliverToConsole(DeliveryMode::kType, CellsOf(command + "\r"), false, noConsole, false);
  // One check covers all three calls, as any command that ran would have created the log.
  EXPECT_FALSE(fs::exists(log_));
  DeliverToConsole(DeliveryMode::kRun, CellsOf(command + "\r"), false, noConsole, true);
  EXPECT_EQ(Log(), "ran\n");
}

TEST_F(CmdDelivery, TheCallerIsToldJustBeforeACommandRunsAndOnlyThen) {
  const std::string command = "echo ran>>\"" + log_ + "\"";
  std::vector<bool> ranBefore;
  // Notes whether the log exists at the moment of the call. A single false therefore means one
  // call, made before the command wrote anything.
  const auto told = [&] { ranBefore.push_back(fs::exists(log_)); };
  DeliverToConsole(DeliveryMode::kNone, CellsOf(command + "\r"), false, noConsole, false, told);
  DeliverToConsole(DeliveryMode::kAuto, CellsOf(command), false, noConsole, false, told);
  EXPECT_TRUE(ranBefore.empty());
  DeliverToConsole(DeliveryMode::kRun, CellsOf(command + "\r"), false, noConsole, false, told);
  EXPECT_EQ(ranBefore, std::vector<bool>{false});
  EXPECT_EQ(Log(), "ran\n");
}

TEST_F(CmdDelivery, ACommandLongerThanCmdTakesIsToldAndNotRunCutShort) {
  const std::string command = "echo " + std::string(8200, 'x') + ">>\"" + log_ + "\"";
  for (const DeliveryMode mode : {DeliveryMode::kAuto, DeliveryMode::kRun, DeliveryMode::kType}) {
    ::testing::internal::CaptureStderr();
    DeliverToConsole(mode, CellsOf(command + "\r"), false, noConsole, false);
    // A search with rfind from position 0 can match only at the very start, so 0 means that the
    // message begins with this text.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("tolvar: command not delivered: ", 0),
              0u);
  }
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(CmdDelivery, ALetterBeyondAsciiCountsAsOneCharacterOfCmdsLine) {
  // 4100 letters of two bytes each: more bytes than cmd's line holds, but
  // not more characters.
  std::string letters;
  for (int i = 0; i < 4100; ++i) letters += "\xC3\xA9";
  const std::string command = "echo " + letters + ">>\"" + log_ + "\"";
  ::testing::internal::CaptureStderr();
  DeliverToConsole(DeliveryMode::kRun, CellsOf(command + "\r"), false, noConsole, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The size of a letter in the log depends on the code page cmd writes in. Even at one byte each,
  // 4100 letters and the line end make 4101.
  EXPECT_GT(Log().size(), 4100u);
}

// cmd's line holds 8190 characters, and a typed one its carriage return
// too: the longest fits, one more is told.
TEST_F(CmdDelivery, TheLongestLineCmdTakesIsDeliveredAndOneMoreIsTold) {
  // The padding follows rem, so the line can have any length and still log just "ran".
  const std::string start = "echo ran>>\"" + log_ + "\"& rem ";
  const std::string longest = start + std::string(kCommandLineCharacters - start.size(), 'x');
  ::testing::internal::CaptureStderr();
  DeliverToConsole(DeliveryMode::kRun, CellsOf(longest + "\r"), false, noConsole, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Log(), "ran\n");
  ::testing::internal::CaptureStderr();
  DeliverToConsole(DeliveryMode::kRun, CellsOf(longest + "x\r"), false, noConsole, false);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("8191 characters do not fit"),
            std::string::npos);
  // The log still holds one line, so the command that was too long did not run even in part.
  EXPECT_EQ(Log(), "ran\n");
  // Typing is told for want of a console while the line fits, for its
  // length once it does not.
  ::testing::internal::CaptureStderr();
  DeliverToConsole(DeliveryMode::kType, CellsOf(longest + "\r"), false, noConsole, false);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no terminal"), std::string::npos);
  ::testing::internal::CaptureStderr();
  // The count for typing includes the carriage return: 8190, the extra x and the return make 8192.
  DeliverToConsole(DeliveryMode::kType, CellsOf(longest + "x\r"), false, noConsole, false);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("8192 characters do not fit"),
            std::string::npos);
}

}  // namespace
}  // namespace tolvar
