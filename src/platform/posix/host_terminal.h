// The controlling terminal (/dev/tty): raw mode for the run, the cursor
// position asked at start, its size, its input, and its settings given back
// exactly as they were. Without a controlling terminal (cron, CI, a
// detached pipe) Present() is false and every operation does nothing.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

class HostTerminal {
 public:
  HostTerminal();
  ~HostTerminal();
  HostTerminal(const HostTerminal&) = delete;
  HostTerminal& operator=(const HostTerminal&) = delete;

  bool Present() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  struct Size {
    int rows = 25;
    int columns = 80;
  };
  Size CurrentSize() const;

  // Asks where the cursor is; bytes typed meanwhile are appended to `typed`.
  std::optional<CursorPosition> AskCursorPosition(std::string& typed);

  void Write(std::string_view bytes);
  // What has arrived, waiting at most timeoutMilliseconds for the first byte.
  std::string ReadAvailable(int timeoutMilliseconds);
  // Waits until input arrives; false when none ever can (the line hung up).
  bool WaitForInput();
  void DiscardInput();

  // Settings, colours, cursor and scroll region as they were; idempotent.
  void GiveBack();
  bool GivenBack() const { return givenBack_; }

 private:
  int fd_ = -1;
  termios saved_{};
  bool givenBack_ = false;
  bool hungUp_ = false;
};

}  // namespace tolvar
