// The console's input mode as the program found it, taken for reading keys
// (processed input off, so Ctrl-C is a key) and put back on every way out:
// the normal end, and the console's own control events (Ctrl-Break, Ctrl-C
// where a console still raises it, the console being closed, logoff and
// shutdown), which end the program.
#pragma once

#include <windows.h>

namespace tolvar {

class ConsoleModes {
 public:
  // `input`: the console input, or INVALID_HANDLE_VALUE when there is none.
  explicit ConsoleModes(HANDLE input);
  ~ConsoleModes() { GiveBack(); }
  ConsoleModes(const ConsoleModes&) = delete;
  ConsoleModes& operator=(const ConsoleModes&) = delete;

  // Puts the mode back; later calls do nothing.
  void GiveBack();
};

}  // namespace tolvar
