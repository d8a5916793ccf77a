// Does a file matching the name exist? Never shows, prompts or fails: every
// error is a plain "no".
#pragma once

#include "platform/platform.h"
#include "runtime/integers.h"
#include "runtime/text.h"
#include "system/directory_memory.h"
#include "system/file_settling.h"

namespace tolvar {

// The file test of one run: what it learnt of directories and of files
// still being written lives from one test to the next. Its answers are
// those a full reading of every directory would give at every test.
class FileFinder {
 public:
  // settleSeconds: 0 counts a matching file at once; more waits until its
  // size and modification time have stood that long (see FileSettling).
  explicit FileFinder(Platform& platform, Int32 settleSeconds = 0)
      : platform_(platform), settling_(settleSeconds) {}

  // -1 when a file matches the name, 0 otherwise.
  Int16 FileExists(const Text& name);

  const DirectoryMemory& Memory() const { return memory_; }

 private:
  Platform& platform_;
  DirectoryMemory memory_;
  FileSettling settling_;
};

// One test on its own, remembering nothing.
Int16 FileExists(Platform& platform, const Text& name);

}  // namespace tolvar
