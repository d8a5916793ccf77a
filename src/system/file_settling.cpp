#include "system/file_settling.h"

#include <optional>

namespace tolvar {
namespace {

constexpr std::size_t kMostDigits = 9;

// Files followed at once, so the memory stays small however many files a
// wildcard matches. A file beyond them is not taken yet; it is followed
// once a followed one has gone, and any followed one that settles counts.
constexpr std::size_t kMostSightings = 4096;

}  // namespace

Int32 SettleSecondsSetting(const std::optional<std::string>& setting) {
  if (!setting || setting->empty() || setting->size() > kMostDigits) return 0;
  Int32 seconds = 0;
  for (const char c : *setting) {
    if (c < '0' || c > '9') return 0;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds;
}

void FileSettling::BeginTest() {
  ++test_;
  if (seconds_ > 0) now_ = clock_.Microseconds();
}

bool FileSettling::Unchanged(const PathStatus& before, const PathStatus& now) {
  return before.device == now.device && before.inode == now.inode && before.size == now.size &&
         before.modified == now.modified;
}

bool FileSettling::Counts(const std::string& path, const PathStatus& status) {
  if (status.kind != EntryKind::kFile) return false;
  if (seconds_ <= 0) return true;
  if (sightings_.size() >= kMostSightings && !sightings_.contains(path)) return false;
  const auto [seen, first] = sightings_.try_emplace(path, Sighting{status, now_, test_});
  Sighting& sighting = seen->second;
  if (!first && !Unchanged(sighting.status, status)) {
    sighting = Sighting{status, now_, test_};
  }
  sighting.test = test_;
  return now_ - sighting.since >= static_cast<std::uint64_t>(seconds_) * 1'000'000;
}

void FileSettling::EndTest() {
  std::erase_if(sightings_, [&](const auto& kept) { return kept.second.test != test_; });
}

}  // namespace tolvar
