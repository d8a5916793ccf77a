// The console input buffer as the PC's type-ahead: keys are taken one at a
// time and only when asked for, so whatever follows the key that ended the
// wait stays there for cmd; at the end the program's keys are written into
// it for cmd to read at its prompt.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "platform/platform.h"

namespace tolvar {

class ConsoleInput {
 public:
  // `handle`: the console input, or INVALID_HANDLE_VALUE when there is none.
  explicit ConsoleInput(HANDLE handle) : handle_(handle) {}

  bool Present() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Handle() const { return handle_; }

  // The next key press, never waiting. Records that are no key press
  // (releases, mouse, focus, size) are taken out on the way.
  std::optional<KeyPress> TakeKey();
  // Whether a key press waits, leaving it where it is.
  bool KeyWaiting();
  // Waits until a key press waits or `milliseconds` have passed; true when
  // one waits. `alsoEndedBy`, when given, ends the wait too once signalled.
  bool WaitForKey(DWORD milliseconds, HANDLE alsoEndedBy = nullptr);
  void Discard();
  // Whether another program shares the console (the cmd that started this
  // one) and so may read what is typed into it once this one has ended; a
  // console of its own, made for a program started from a shortcut, the Run
  // box or `start`, has no such reader.
  bool SharedWithAnotherProgram() const;
  // Whether the program's parent is a command interpreter (cmd.exe,
  // PowerShell) attached to this console, which reads it at its prompt once
  // the program has ended; a launcher that shares the console and ends with
  // the program is no such reader.
  bool ParentInterpreterReads() const;
  // Replaces what waits with the presses and releases of these keys; false
  // when the console refuses them, and then nothing of them is left.
  bool Type(std::span<const KeyCell> cells);

 private:
  std::optional<INPUT_RECORD> PeekRecord();

  HANDLE handle_;
};

}  // namespace tolvar
