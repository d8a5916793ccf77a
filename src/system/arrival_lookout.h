// Where the file test would see its file arrive, gathered as a test walks
// the name's path: the directories it reached deepest, in every spelling
// it followed. Told to the file system after a test that found nothing, as
// a hint for the pause: the file test alone decides what is found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "system/searched_name.h"

namespace tolvar {

// The host setting that turns the watch off ("off"); anything else leaves it on.
inline constexpr const char* kArrivalWatchSetting = "TOLVAR_ARRIVAL_WATCH";

bool ArrivalWatchWanted(const std::optional<std::string>& setting);

class ArrivalLookout {
 public:
  // A lookout of the same spellings is kept for at most this many places;
  // more spellings of one path than that are left to the tests.
  static constexpr std::size_t kMostPlaces = 8;

  void BeginTest();
  // The test reached `directory` at `depth` of the name's directories (0
  // where the search starts, the name's directory count for the file's own).
  void Reached(const std::string& directory, const PathStatus& status, std::size_t depth);
  // After a test of `name` that found nothing. A test that looked the name
  // up alone, on a host that ignores case, walked nothing: its own
  // directories are asked, deepest first.
  void Tell(FileSystem& files, const SearchedName& name);

 private:
  void FindOwnPlace(FileSystem& files, const SearchedName& name);
  // Makes `awaited` match what may come at the depth reached.
  void Aim(const SearchedName& name);

  ArrivalPlaces where_;
  std::size_t count_ = 0;  // of where_.places, filled by this test
  std::size_t depth_ = 0;
  std::string aimedAt_;  // the part `awaited` matches, as typed
  bool aimedAtLast_ = false;
};

}  // namespace tolvar
