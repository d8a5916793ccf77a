// The fixture of the tests that run the real program at a shell prompt in
// tmux: a shell in a fresh directory of its own, with `$t` naming the
// program and `checked CMD...` telling whether the terminal settings
// survived CMD ("tty=same exit=N").
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "process_probe.h"
#include "support/temporary_directory.h"
#include "tmux_session.h"
#include "wait_until.h"

namespace tolvar::testing {

namespace fs = std::filesystem;

class ProgramInTerminal : public ::testing::Test {
 protected:
  explicit ProgramInTerminal(TmuxSession::Options options = {}) : tmux_(std::move(options)) {}

  void SetUp() override {
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    tmux_.Run("cd " + ShellQuoted(dir_) + " && t=" + ShellQuoted(BinaryPath()) +
              "; checked() { a=$(stty -g); \"$@\"; s=$?;"
              " if [ \"$a\" = \"$(stty -g)\" ]; then r=same; else r=changed; fi;"
              " echo \"tty=$r exit=$s\"; }; clear; echo shell-\"\"ready");
    // The quotes keep the typed line from showing the marker: it shows once
    // the shell has run the line and reads the next one.
    ASSERT_TRUE(tmux_.WaitForText("shell-ready")) << tmux_.Screen();
    tmux_.Run("clear");
    WaitUntil([&] { return tmux_.Screen().find("shell-ready") == std::string::npos; }, 2s);
  }

  void Touch(const std::string& name) { std::ofstream(fs::path(dir_) / name) << "x"; }

  std::string Read(const std::string& name) {
    std::ifstream in(fs::path(dir_) / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Clears the pane and waits until it shows the clearing, so that a round's
  // window still on the screen is never taken for the next round's. The
  // quotes keep the typed line itself from showing the marker.
  void ClearScreen() {
    const std::string round = std::to_string(++clearings_);
    tmux_.Run("clear; echo cleared-\"\"" + round);
    ASSERT_TRUE(tmux_.WaitForText("cleared-" + round)) << tmux_.Screen();
  }

  // Waits for the wait to have begun: the interval line is on the screen.
  void WaitUntilWaiting() {
    ASSERT_TRUE(tmux_.WaitForText("seconds for file -")) << tmux_.Screen();
  }

  // Waits for the wait to have begun and for the program in the pane's
  // foreground to sleep in its pause, where a key or a signal meets it
  // waiting rather than still starting.
  void WaitUntilPaused() {
    WaitUntilWaiting();
    const pid_t shell = tmux_.ShellPid();
    ASSERT_TRUE(WaitUntil([&] {
      const pid_t program = ForegroundGroup(shell);
      return program > 0 && program != shell && SleepsInPoll(program);
    })) << "the program never paused\n"
        << tmux_.Screen();
  }

  TmuxSession tmux_;
  TemporaryDirectory temporary_{"tolvar-terminal"};
  const std::string dir_ = temporary_.Path();
  int clearings_ = 0;
};

}  // namespace tolvar::testing
