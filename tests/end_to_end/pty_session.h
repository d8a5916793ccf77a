// A pseudo-terminal of the test's own, for what a terminal emulator cannot
// be asked to do: answer the cursor question late or never, run the program
// under another locale or TERM, and keep every byte the program wrote.
//
//   PtySession pty("$t /F:x.txt", {"LANG=C"});     // through /bin/sh -c, `$t` the program
//   ASSERT_TRUE(pty.ReadUntil("\x1b[6n"));           // the cursor question
//   pty.Send("\x1b[5;1R");                           // answered, when the test likes
//   const std::optional<int> status = pty.WaitForExit();
//   pty.Output();                                    // everything written to the terminal
//
// The command is the session leader and the pseudo-terminal its controlling
// terminal, in a clean environment (PATH, HOME, TERM=xterm-256color,
// LANG=C.UTF-8, then the settings given).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar::testing {

using namespace std::chrono_literals;

class PtySession {
 public:
  PtySession(const std::string& command, const std::vector<std::string>& environment = {},
             int rows = 25, int columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view bytes);
  // Reads output until `text` has been written; false when it is not within `limit`.
  bool ReadUntil(std::string_view text, std::chrono::milliseconds limit = 10s);
  // Reads output until `holds` is true (see wait_until.h); false when it is
  // not within `limit`. What had been written when it held is read too.
  bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit = 10s);
  // Reads output for `span`, in which the program must do nothing the test
  // could see (see wait_until.h).
  void LetTimePass(std::chrono::milliseconds span);
  // Reads what has been written, without waiting.
  void ReadWaiting();
  // How many of the bytes sent the command has not read yet.
  int Unread() const;
  // Reads output until the command ends: its exit status, 128 + n for a
  // signal, nullopt when it has not ended within `limit`.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = 20s);

  const std::string& Output() const { return output_; }
  // When each read's bytes came (by the monotonic clock, which the
  // program's ticks count on), and where in Output they begin.
  struct Chunk {
    std::chrono::steady_clock::time_point at;
    std::size_t offset;
  };
  const std::vector<Chunk>& Chunks() const { return chunks_; }
  pid_t Pid() const { return child_; }

 private:
  // Reads what is there, waiting at most `milliseconds`; false at the end of output.
  bool ReadSome(int milliseconds);

  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  std::string output_;
  std::vector<Chunk> chunks_;
};

// The screen that Debian's python3-pyte, a terminal emulator of its own,
// shows after `bytes`: one line a row, UTF-8, trailing blanks kept, and
// where its cursor stands (1-based). No rows when pyte could not run. Not
// `utf8`, it is a terminal of a one-byte character set, whose line-drawing
// set a program may select.
struct PyteScreen {
  std::vector<std::string> rows;
  int cursorRow = 0;
  int cursorColumn = 0;
};
PyteScreen RenderWithPyte(const std::string& bytes, bool utf8 = true, int rows = 25,
                          int columns = 80);

}  // namespace tolvar::testing
