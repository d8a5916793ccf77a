// The controlling terminal (/dev/tty): raw mode for the run, the cursor
// position asked at start, its size, its input one byte at a time, and its
// settings given back exactly as they were, also while the program is
// stopped.
//
// Present() is false, and every operation does nothing, without a
// controlling terminal (cron, CI, a detached pipe). Started in the
// background, the program must not take a terminal that belongs to someone
// else: it is not in use until a continue finds the program in the
// foreground (`fg`). A terminal that cannot address the cursor (TERM=dumb, an
// editor's shell window) gives keys only: it is sent no byte at all, but
// its settings are raw for the run, so a key still ends the wait.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

class PosixTerminal {
 public:
  PosixTerminal();
  ~PosixTerminal();
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  bool Present() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Present, not given back and not handed to the shell while stopped.
  bool InUse() const { return fd_ >= 0 && !givenBack_ && !suspended_; }
  // Running in the background with the terminal left to the shell (started
  // there, or continued there after a stop). Some shells (bash) bring a
  // running job to the foreground at `fg` without a signal, so such a
  // program must look for itself.
  bool AwaitingForeground() const { return suspended_ && fd_ >= 0 && !givenBack_; }
  // In use, and able to show the window and answer where its cursor is.
  bool CanPaint() const { return InUse() && canPaint_; }

  // The keys typed here are not the program's input (standard input is
  // redirected): Ctrl-C, Ctrl-\ and Ctrl-Z stop it as they stop any program.
  void KeepSignalKeys();

  struct Size {
    int rows = 25;
    int columns = 80;
  };
  Size CurrentSize() const;

  // Asks where the cursor is and waits a short time for the answer. Bytes
  // typed before it are kept, in order, as input still to be read.
  // `reportsDropped`: the answers the key decoder has taken out of the
  // input so far; an answer still due to an earlier question comes first
  // and is no answer to this one.
  std::optional<CursorPosition> AskCursorPosition(int reportsDropped = 0);
  // Answers not come yet, and not dropped on the way: waits for them a
  // while longer, so that they never reach the shell. Typed bytes are kept
  // as above.
  void AwaitLateCursorReport(int reportsDropped);
  // The key decoder has taken this many answers out of the input so far;
  // a signal that ends the program awaits only those still due.
  void NoteReportsDropped(int reportsDropped);

  void Write(std::string_view bytes);
  // One byte of input, waiting at most timeoutMilliseconds: first the bytes
  // kept, then the terminal's own queue, from which it takes no more.
  std::optional<char> ReadByte(int timeoutMilliseconds);
  // The descriptor to wait on for input; -1 once the line has hung up.
  int InputDescriptor() const { return InUse() && !hungUp_ ? fd_ : -1; }
  bool KeptInput() const { return !kept_.empty(); }
  void DiscardInput();

  // After a continue: takes raw mode again when the terminal is this
  // program's (true), or leaves it to the shell that has it now.
  bool TakeBackAfterContinue();

  // Settings, colours, cursor and scroll region as they were; idempotent.
  void GiveBack();
  bool GivenBack() const { return givenBack_; }
  // What this program read of the input but never used (`unused`, then the
  // bytes kept), followed by what waits in the queue behind it, cursor
  // reports taken out; called while still in raw mode.
  std::string TakeUnusedInput(std::string_view unused);
  // The bytes kept and, when `queueToo`, all that waits in the queue, taken
  // out in the order they came.
  std::string TakeArrivedInput(bool queueToo);
  // True when bytes wait in the queue (in raw mode, every byte counts).
  bool QueueHoldsInput() const;
  // Given back, the terminal may still receive bytes the other end sent
  // before it saw the program end: raw mode again for a moment, nothing
  // written, so that they are read as keys rather than echoed or edited.
  // False when the terminal is not the program's to take. GiveBack ends it.
  bool TakeBackForInput();
  // Types `bytes` back into the terminal's queue for the next reader.
  void ReturnInput(std::string_view bytes);

 private:
  void TakeRawMode();
  // Appends all that waits in the queue to `bytes`.
  void DrainQueue(std::string& bytes);
  // Waits until `deadline` (monotonic nanoseconds) for one byte and adds it
  // to `arrived`; false once the deadline has passed.
  bool AwaitByte(std::uint64_t deadline, std::string& arrived);

  // Of the questions asked and the answers this class took itself.
  int AnswersDue(int reportsDropped) const { return questions_ - answersTaken_ - reportsDropped; }
  // Tells the signal handlers what is due now.
  void NoteAnswersDue() const;

  int fd_ = -1;
  termios saved_{};
  bool givenBack_ = false;
  bool suspended_ = false;
  bool hungUp_ = false;
  bool signalKeys_ = false;
  bool canPaint_ = true;
  bool startedAway_ = false;    // started in the background, never yet in use
  bool takenForInput_ = false;  // by TakeBackForInput: the screen was given back already
  std::string kept_;
  int questions_ = 0;       // cursor questions asked
  int answersTaken_ = 0;    // of their answers, those taken here
  int reportsDropped_ = 0;  // those the key decoder took, as last told
  std::uint64_t lastAskedAt_ = 0;
};

}  // namespace tolvar
