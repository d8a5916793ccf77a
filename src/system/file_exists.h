// Does a file matching the name exist? Never shows, prompts or fails: every
// error is a plain "no".
#pragma once

#include "platform/file_system.h"
#include "platform/monotonic_clock.h"
#include "runtime/integers.h"
#include "runtime/text.h"
#include "system/arrival_lookout.h"
#include "system/directory_memory.h"
#include "system/file_settling.h"
#include "system/searched_name.h"

namespace tolvar {

// The file test of one run: what it learnt of directories and of files
// still being written lives from one test to the next. Its answers are
// those a full reading of every directory would give at every test.
class FileFinder {
 public:
  // The clock tells how old what it learnt is. settleSeconds: 0 counts a
  // matching file at once; more waits until its size and modification time
  // have stood that long (see FileSettling). watchArrivals: a test that
  // finds nothing tells the file system where the file would arrive
  // (FileSystem::ExpectArrival).
  FileFinder(FileSystem& files, MonotonicClock& clock, Int32 settleSeconds = 0,
             bool watchArrivals = false)
      : files_(files),
        memory_(clock),
        settling_(clock, settleSeconds),
        watchArrivals_(watchArrivals) {}

  // -1 when a file matches the name, 0 otherwise.
  Int16 FileExists(const Text& name);

  const DirectoryMemory& Memory() const { return memory_; }

 private:
  FileSystem& files_;
  SearchedName name_;  // the name tested last
  DirectoryMemory memory_;
  FileSettling settling_;
  bool watchArrivals_;
  ArrivalLookout lookout_;
};

// One test on its own, remembering nothing: it needs no clock.
Int16 FileExists(FileSystem& files, const Text& name);

}  // namespace tolvar
