#include "system/directory_memory.h"

#include <algorithm>

namespace tolvar {
namespace {

// File times move in clock ticks, not nanoseconds, and FAT keeps 2 s: a
// directory changed less than this before a reading may change again
// within the same stamp, unseen.
constexpr std::int64_t kTimeMarginNanoseconds = 2'000'000'000;

// Even a directory whose status stands unchanged is read in full again
// once its reading is this old, or 1,000 times as old as that reading took
// if that is longer: whatever a file system fails to stamp is then found
// late, never lost, and a large directory costs at most a thousandth of
// the time spent waiting on it.
constexpr std::uint64_t kLongestTrustMicroseconds = 60'000'000;
constexpr std::uint64_t kTrustPerReadingTime = 1'000;

// The names all readings together may keep, so the memory stays small
// whatever the directories hold. Past it, matches of parts other than the
// one being searched are not kept: should the test reach that directory at
// such a part after all (through a link), it reads it once more, and no
// later test trusts that reading.
constexpr std::size_t kMostBytesKept = std::size_t{512} * 1024;

std::int64_t Nanoseconds(const FileTime& time) {
  return time.seconds * 1'000'000'000 + time.nanoseconds;
}

bool SameParts(const std::vector<std::string>& kept, const std::vector<std::string_view>& parts) {
  return std::equal(kept.begin(), kept.end(), parts.begin(), parts.end());
}

std::size_t CostOf(std::string_view name) { return sizeof(std::string) + name.size(); }

}  // namespace

void DirectoryMemory::BeginTest(FileSystem& files, const SearchedName& name) {
  const std::vector<std::string_view>& parts = name.Parts();
  if (!SameParts(parts_, parts)) {
    parts_.assign(parts.begin(), parts.end());
    directoryParts_.clear();
    for (std::size_t p = 0; p + 1 < parts_.size(); ++p) {
      directoryParts_.push_back(NamePattern::WholeName(parts_[p]));
    }
    lastPart_ = NamePattern(parts_.empty() ? std::string_view() : parts_.back());
    ownSpelling_.reset();
    if (name.Literal()) ownSpelling_ = std::string(name.Lookup());
    ownSpellingAbsentable_ = ownSpelling_ && IsAsciiName(*ownSpelling_);
    readings_.clear();
    bytesKept_ = 0;
  }
  ++test_;
  testStart_ = files.FileClock();
  testMicroseconds_ = clock_.Microseconds();
}

void DirectoryMemory::EndTest() {
  for (auto it = readings_.begin(); it != readings_.end();) {
    if (it->second.test == test_ && bytesKept_ <= kMostBytesKept) {
      ++it;
      continue;
    }
    Forget(it->second);
    it = readings_.erase(it);
  }
}

void DirectoryMemory::Forget(Reading& reading) {
  bytesKept_ -= reading.bytes;
  reading = Reading{};
}

bool DirectoryMemory::StandsFromEarlierTest(const Reading& reading, const PathStatus& now) const {
  const std::int64_t settled = Nanoseconds(reading.testStart) - kTimeMarginNanoseconds;
  const std::uint64_t trust =
      std::max(kLongestTrustMicroseconds, kTrustPerReadingTime * reading.readingMicroseconds);
  return reading.readable && reading.finished && !reading.overflowed && now.timesShowEntryChanges &&
         reading.status == now && Nanoseconds(reading.status.modified) < settled &&
         Nanoseconds(reading.status.changed) < settled &&
         testMicroseconds_ - reading.readStartMicroseconds < trust;
}

bool DirectoryMemory::Stands(const Reading& reading, const PathStatus& now) const {
  return reading.test == test_ ? !reading.overflowed : StandsFromEarlierTest(reading, now);
}

DirectoryMemory::Identity DirectoryMemory::IdentityOf(const std::string& path,
                                                      const PathStatus& status) {
  return Identity{status.device, status.inode, status.uniqueIdentity ? std::string() : path};
}

bool DirectoryMemory::ShowsOwnSpellingAbsent(const std::string& path,
                                             const PathStatus& status) const {
  const auto kept = readings_.find(IdentityOf(path, status));
  if (kept == readings_.end()) return false;
  const Reading& reading = kept->second;
  return reading.ownSpellingAbsent && reading.finished && !reading.overflowed &&
         Stands(reading, status);
}

bool DirectoryMemory::LooksUpFirst() const {
  return ownSpelling_ && std::none_of(readings_.begin(), readings_.end(), [](const auto& kept) {
           return kept.second.ownSpellingAbsent;
         });
}

bool DirectoryMemory::FirstFile(FileSystem& files, const std::string& path,
                                const PathStatus& status, bool lookedUp, EntryCheck counts) {
  const std::size_t last = parts_.size() - 1;
  if (!ownSpelling_) return FirstMatch(files, path, status, last, counts);
  if (!lookedUp && !ShowsOwnSpellingAbsent(path, status) && counts(*ownSpelling_)) return true;
  return FirstMatch(files, path, status, last, [&](std::string_view entry) {
    return entry != *ownSpelling_ && counts(entry);  // the own spelling was judged above
  });
}

bool DirectoryMemory::FirstMatch(FileSystem& files, const std::string& path,
                                 const PathStatus& status, std::size_t part, EntryCheck counts) {
  Reading& reading = readings_[IdentityOf(path, status)];
  if (!Stands(reading, status)) {
    Forget(reading);
    reading.status = status;
    reading.testStart = testStart_;
    reading.test = test_;
    // The last part's matches are judged as they come, so a search stops
    // reading at the first file; other parts lead deeper, after the read.
    if (part + 1 == parts_.size()) return Read(files, path, reading, part, counts);
    Read(files, path, reading, part, [](std::string_view) { return false; });
  }
  reading.test = test_;
  // Copied: what `counts` does may read other directories, or this one
  // through a link, and a vector being iterated must not change meanwhile.
  const std::vector<std::string> matches = reading.matches[part];
  return std::any_of(matches.begin(), matches.end(),
                     [&](const std::string& entry) { return counts(entry); });
}

bool DirectoryMemory::Read(FileSystem& files, const std::string& path, Reading& reading,
                           std::size_t part, EntryCheck counts) {
  reading.matches.assign(parts_.size(), {});
  reading.readStartMicroseconds = clock_.Microseconds();
  bool found = false;
  reading.ownSpellingAbsent = ownSpellingAbsentable_;
  const auto matched = [&](std::size_t p, std::string_view entry) {
    Keep(reading, p == part, p, entry);
    if (p == part && counts(entry)) found = true;
  };
  const std::size_t directories = directoryParts_.size();
  const bool hasLast = !parts_.empty();
  reading.readable = files.ListDirectory(path, [&](std::string_view entry) {
    for (std::size_t p = 0; p < directories; ++p) {
      if (directoryParts_[p].Matches(entry)) matched(p, entry);
    }
    const bool matchedLast = hasLast && lastPart_.Matches(entry);
    if (matchedLast) matched(directories, entry);
    if (reading.ownSpellingAbsent &&
        (entry == *ownSpelling_ || (!matchedLast && !IsAsciiName(entry)))) {
      reading.ownSpellingAbsent = false;
    }
    return !found;
  });
  reading.ownSpellingAbsent = reading.ownSpellingAbsent && reading.readable;
  reading.finished = !found;
  reading.readingMicroseconds = clock_.Microseconds() - reading.readStartMicroseconds;
  return found;
}

void DirectoryMemory::Keep(Reading& reading, bool searched, std::size_t part,
                           std::string_view entry) {
  // The part being searched keeps every match, since the search walks them
  // after the reading; its last part was judged already and needs them only
  // for later tests.
  const bool needed = searched && part + 1 < parts_.size();
  if (!needed && bytesKept_ + CostOf(entry) > kMostBytesKept) {
    reading.overflowed = true;
    return;
  }
  reading.matches[part].emplace_back(entry);
  reading.bytes += CostOf(entry);
  bytesKept_ += CostOf(entry);
}

}  // namespace tolvar
