// Whether a matching file counts as found yet. Off, every file counts at
// once. On, a file counts only once its size and modification time have
// stayed the same for a number of seconds, judged at the tests: a file
// still being written (an upload, a copy) is not taken half-way.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/monotonic_clock.h"
#include "runtime/integers.h"

namespace tolvar {

// The host setting that turns it on, in whole seconds.
inline constexpr const char* kSettleSetting = "TOLVAR_SETTLE";

// The seconds TOLVAR_SETTLE asks for, given its value: a whole number of 1
// or more, at most nine digits; anything else (not set, empty, 0, not a
// number) is 0, off.
Int32 SettleSecondsSetting(const std::optional<std::string>& setting);

class FileSettling {
 public:
  // The clock times how long a file has stood still.
  FileSettling(MonotonicClock& clock, Int32 seconds) : clock_(clock), seconds_(seconds) {}

  void BeginTest();
  // Whether what `path` names counts as a found file at this test.
  bool Counts(const std::string& path, const PathStatus& status);
  // Forgets the files this test did not see.
  void EndTest();

 private:
  struct Sighting {
    PathStatus status;    // identity, size and modification time as first seen
    std::uint64_t since;  // when first seen so, in microseconds
    std::uint64_t test;   // the last test that saw it
  };

  static bool Unchanged(const PathStatus& before, const PathStatus& now);

  MonotonicClock& clock_;
  Int32 seconds_;
  std::map<std::string, Sighting> sightings_;
  std::uint64_t now_ = 0;
  std::uint64_t test_ = 0;
};

}  // namespace tolvar
