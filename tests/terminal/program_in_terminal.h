// The fixture of the tests that run the real program at a shell prompt in
// tmux: a shell in a fresh directory of its own, with `$t` naming the
// program and `checked CMD...` telling whether the terminal settings
// survived CMD ("tty=same exit=N").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tmux_session.h"

namespace tolvar::testing {

namespace fs = std::filesystem;

class ProgramInTerminal : public ::testing::Test {
 protected:
  explicit ProgramInTerminal(TmuxSession::Options options = {}) : tmux_(std::move(options)) {}

  void SetUp() override {
    char pattern[] = "/tmp/tolvar-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    tmux_.Run("cd " + ShellQuoted(dir_) + " && t=" + ShellQuoted(BinaryPath()) +
              "; checked() { a=$(stty -g); \"$@\"; s=$?;"
              " if [ \"$a\" = \"$(stty -g)\" ]; then r=same; else r=changed; fi;"
              " echo \"tty=$r exit=$s\"; }; clear; echo ready");
    ASSERT_TRUE(tmux_.WaitForText("ready")) << tmux_.Screen();
    tmux_.Run("clear");
    for (int i = 0; i < 100 && tmux_.Screen().find("ready") != std::string::npos; ++i) {
      std::this_thread::sleep_for(20ms);
    }
  }

  void TearDown() override { fs::remove_all(dir_); }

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

  TmuxSession tmux_;
  std::string dir_;
  int clearings_ = 0;
};

}  // namespace tolvar::testing
