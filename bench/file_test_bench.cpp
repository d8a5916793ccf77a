// The file test on large directories, beside the floor any scan pays: one
// opendir/readdir pass over the same directory, and one stat.
//
// The directories are made once under $TOLVAR_BENCH_DIR (default
// /tmp/tolvar-bench) and kept for later runs. $TOLVAR_BENCH_MAX_ENTRIES
// lowers the largest size (default 1000000) for a quick run.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "platform/monotonic_clock.h"
#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "support/counted_host_file_system.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

constexpr long kSizes[] = {1'000, 10'000, 100'000, 1'000'000};

// The host's monotonic clock, moved on by the pauses a run makes between
// tests: a reading's duration is the real one, and the time that passes
// between tests is waited for without waiting.
class PacedHostClock : public MonotonicClock {
 public:
  std::uint64_t Microseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000 + paused;
  }
  std::uint64_t paused = 0;
};

// One test each 18 ticks, as /D:1 gives.
constexpr std::uint64_t kOneSecondInterval = 988'740;

std::string EnvironmentOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::string EntryName(long index) {
  char name[32];
  std::snprintf(name, sizeof name, "entry-%07ld.dat", index);
  return name;
}

// A directory of `entries` empty files, made once: a marker written last
// tells a complete directory from one whose making was cut short.
std::string BenchDirectory() { return EnvironmentOr("TOLVAR_BENCH_DIR", "/tmp/tolvar-bench"); }

std::string DirectoryOf(long entries) {
  const std::string directory = BenchDirectory() + "/n" + std::to_string(entries);
  const std::string marker = directory + ".complete";
  if (fs::exists(marker)) return directory;
  fs::create_directories(directory);
  for (long i = 0; i < entries; ++i) {
    const int fd = open((directory + "/" + EntryName(i)).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
  }
  const int fd = open(marker.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd >= 0) close(fd);
  // A run trusts what it read of a directory only once the directory is
  // more than 2 s older than the reading: a fresh one is waited for, so
  // that the figures show a directory that has stood unchanged.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  return directory;
}

std::string Upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

void Sizes(benchmark::internal::Benchmark* bench) {
  const long largest = std::atol(EnvironmentOr("TOLVAR_BENCH_MAX_ENTRIES", "1000000").c_str());
  for (const long size : kSizes) {
    if (size <= largest) bench->Arg(size);
  }
  bench->Unit(benchmark::kMicrosecond);
}

// The name as a user in the benchmark directory types it ("N1000\\*.NONE"),
// so the test walks that directory and the one named, not the path from
// the root, whose directories other programs change.
std::string NameInBenchDirectory(long entries, const std::string& nameInDirectory) {
  DirectoryOf(entries);
  if (chdir(BenchDirectory().c_str()) != 0) std::perror("chdir");
  return "n" + std::to_string(entries) + "\\" + nameInDirectory;
}

// Each iteration is the first test of a run: nothing remembered.
void RunFileTest(benchmark::State& state, const std::string& nameInDirectory) {
  const long entries = state.range(0);
  const std::string name = NameInBenchDirectory(entries, nameInDirectory);
  CountedHostFileSystem files;
  SimulatedPc pc;  // for the text
  pc.operationBudget = std::numeric_limits<long>::max();
  Ending ending(pc);
  ErrorStop errors(pc, ending);
  StringSpace strings(errors);
  const Text text(strings, name);
  for (auto _ : state) benchmark::DoNotOptimize(FileExists(files, text));
  state.counters["found"] = FileExists(files, text) != 0;
  state.counters["entries"] = static_cast<double>(entries);
}

// Each iteration is a later test of one run, after a first one that read
// the directory; the directory stays unchanged. `inside`: the name is
// typed from within the directory itself.
void RunLaterTest(benchmark::State& state, const std::string& nameInDirectory,
                  bool inside = false) {
  const long entries = state.range(0);
  std::string name = NameInBenchDirectory(entries, nameInDirectory);
  if (inside) {
    if (chdir(DirectoryOf(entries).c_str()) != 0) std::perror("chdir");
    name = nameInDirectory;
  }
  CountedHostFileSystem files;
  SimulatedPc pc;  // for the text, and its clock, which stands still
  pc.operationBudget = std::numeric_limits<long>::max();
  Ending ending(pc);
  ErrorStop errors(pc, ending);
  StringSpace strings(errors);
  const Text text(strings, name);
  FileFinder finder(files, pc);
  finder.FileExists(text);
  files.listCalls = 0;
  files.lookupCalls = 0;
  for (auto _ : state) benchmark::DoNotOptimize(finder.FileExists(text));
  // The status lookups each later test makes: the floor is one for each
  // directory on the path.
  state.counters["lookups_per_test"] =
      static_cast<double>(files.lookupCalls) / static_cast<double>(state.iterations());
  state.counters["found"] = finder.FileExists(text) != 0;
  state.counters["readings"] = files.listCalls;
  state.counters["entries"] = static_cast<double>(entries);
}

// Each iteration is a later test of one run at /D:1, the directory
// unchanged, over enough tests for the periodic full readings (every 60 s,
// or 1,000 times a reading's duration if longer) to show in the average:
// the time per iteration is what a test costs the run, those readings
// included, and "readings" how many the tests made.
void BM_WildcardUnchangedDirectoryEverySecond(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string name = NameInBenchDirectory(entries, "*.NONE");
  CountedHostFileSystem files;
  PacedHostClock clock;
  SimulatedPc pc;  // for the text
  pc.operationBudget = std::numeric_limits<long>::max();
  Ending ending(pc);
  ErrorStop errors(pc, ending);
  StringSpace strings(errors);
  const Text text(strings, name);
  FileFinder finder(files, clock);
  finder.FileExists(text);
  files.listCalls = 0;
  for (auto _ : state) {
    clock.paused += kOneSecondInterval;
    benchmark::DoNotOptimize(finder.FileExists(text));
  }
  state.counters["readings"] = files.listCalls;
  state.counters["waited_s"] = static_cast<double>(clock.paused) / 1e6;
  state.counters["entries"] = static_cast<double>(entries);
}

// The middle entry: in another case a scan meets it at no particular place.
std::string MiddleEntry(const benchmark::State& state) { return EntryName(state.range(0) / 2); }

void BM_LiteralExactCase(benchmark::State& state) { RunFileTest(state, MiddleEntry(state)); }

void BM_LiteralOtherCase(benchmark::State& state) { RunFileTest(state, Upper(MiddleEntry(state))); }

void BM_WildcardMatchingNothing(benchmark::State& state) { RunFileTest(state, "*.NONE"); }

void BM_WildcardUnchangedDirectory(benchmark::State& state) { RunLaterTest(state, "*.NONE"); }

void BM_AbsentLiteralUnchangedDirectory(benchmark::State& state) {
  RunLaterTest(state, "ABSENT.TXT");
}

void BM_AbsentLiteralInsideUnchangedDirectory(benchmark::State& state) {
  RunLaterTest(state, "ABSENT.TXT", true);
}

// What the kernel charges for one lookup of an absent name in that
// directory, spelt as the absent-literal test's own first lookup.
void BM_OneStat(benchmark::State& state) {
  NameInBenchDirectory(state.range(0), "");
  const std::string path = "n" + std::to_string(state.range(0)) + "/ABSENT.TXT";
  struct stat info {};
  for (auto _ : state) benchmark::DoNotOptimize(stat(path.c_str(), &info));
  state.counters["entries"] = static_cast<double>(state.range(0));
}

void BM_BareDirectoryScan(benchmark::State& state) {
  const std::string directory = DirectoryOf(state.range(0));
  for (auto _ : state) {
    long seen = 0;
    DIR* dir = opendir(directory.c_str());
    while (dirent* entry = readdir(dir)) benchmark::DoNotOptimize(seen += entry->d_name[0] != 0);
    closedir(dir);
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_LiteralExactCase)->Apply(Sizes);
BENCHMARK(BM_LiteralOtherCase)->Apply(Sizes);
BENCHMARK(BM_WildcardMatchingNothing)->Apply(Sizes);
BENCHMARK(BM_WildcardUnchangedDirectory)->Apply(Sizes);
BENCHMARK(BM_AbsentLiteralUnchangedDirectory)->Apply(Sizes);
BENCHMARK(BM_AbsentLiteralInsideUnchangedDirectory)->Apply(Sizes);
// 1,200 tests: 20 minutes of waiting, two periods of a 1,000,000-entry
// directory whose reading takes half a second.
BENCHMARK(BM_WildcardUnchangedDirectoryEverySecond)->Apply(Sizes)->Iterations(1200);
BENCHMARK(BM_OneStat)->Apply(Sizes);
BENCHMARK(BM_BareDirectoryScan)->Apply(Sizes);

}  // namespace
}  // namespace tolvar
