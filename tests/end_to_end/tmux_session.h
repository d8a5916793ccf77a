// A real terminal for tests: a tmux server of its own with one pane of a
// fixed size, in which a test types, presses keys and reads the screen back.
//
// Each session runs its own server (tmux -L with a name unique to the
// process and the session), so tests may run side by side; the server is
// killed when the session ends. By default the pane is 80 x 25 and runs
// /bin/sh in a clean environment (env -i with PATH, HOME, TERM=xterm-256color,
// LANG=C.UTF-8 and PS1='$ '), so prompts are predictable.
//
// For example:
//   TmuxSession tmux;  // or TmuxSession({.columns = 40, .rows = 12})
//   const auto status = tmux.RunForExitStatus(BinaryPath() + " /F:x.txt");
//   ASSERT_TRUE(status.has_value());  // nullopt: it did not end in time
//   EXPECT_EQ(*status, 2);
//   EXPECT_TRUE(tmux.WaitForText("Tolvar 1.0"));  // polls, with a time limit
//   tmux.Press("F1");  // tmux key names: Enter, Escape, C-c, M-x, Up
//   tmux.Type("q");    // literal text
//   std::vector<std::string> rows = tmux.Rows();  // one UTF-8 string a row
//   std::string colours = tmux.ScreenWithColours();  // SGR kept per cell
//   ColoursAt(tmux.RowsWithColours()[6], 8);          // see screen_text.h
//
// The environment variables TOLVAR_BINARY and TOLVAR_PROBE name the program
// and the probe; BinaryPath() and ProbePath() read them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar::testing {

using namespace std::chrono_literals;

std::string BinaryPath();
std::string ProbePath();

// Puts `text` in single quotes for /bin/sh.
std::string ShellQuoted(std::string_view text);

class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    // More NAME=value settings for the shell's environment.
    std::vector<std::string> environment{};  // {} spares designated initializers a warning
  };

  TmuxSession();
  explicit TmuxSession(Options options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types `text` literally.
  void Type(std::string_view text);
  // Presses one key by its tmux name.
  void Press(std::string_view key);
  // Sends these bytes as the terminal's input, whatever they are.
  void SendBytes(std::string_view bytes);
  // Gives the pane a new size, as a user resizing the terminal does.
  void Resize(int columns, int rows);
  // Types a command line and presses Enter.
  void Run(std::string_view commandLine);
  // Runs `command` followed by an echo of its exit status and waits for that
  // status; nullopt when it does not show within `limit`.
  std::optional<int> RunForExitStatus(std::string_view command,
                                      std::chrono::milliseconds limit = 20s);

  std::string Screen();             // the pane as plain text
  std::vector<std::string> Rows();  // one entry a row, all `rows` of them
  std::string ScreenWithColours();  // with the SGR sequences tmux keeps per cell
  // One entry a row of ScreenWithColours(), as far as the capture goes.
  std::vector<std::string> RowsWithColours();

  // Polls the screen until `text` shows; false when it does not within `limit`.
  bool WaitForText(std::string_view text, std::chrono::milliseconds limit = 10s);

  // Polls the rows until `shown` holds for them; false when it does not within `limit`.
  bool WaitForRows(const std::function<bool(const std::vector<std::string>&)>& shown,
                   std::chrono::milliseconds limit = 10s);

  // Presses `key` every half second until `text` shows, for a program that
  // throws away keys typed too early; false when it does not within `limit`.
  bool PressUntilText(std::string_view key, std::string_view text,
                      std::chrono::milliseconds limit = 10s);

  // The process id of the pane's shell.
  int ShellPid();

  const std::string& SocketName() const { return socket_; }

 private:
  std::string Tmux(const std::vector<std::string>& arguments);

  Options options_;
  std::string socket_;
  int runs_ = 0;
};

}  // namespace tolvar::testing
