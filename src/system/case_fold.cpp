#include "system/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tolvar {
namespace {

// first, first + stride, ... up to last all fold to themselves + delta.
struct FoldRun {
  char32_t first;
  char32_t last;
  std::uint8_t stride;
  std::int32_t delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "system/case_fold_table.inc"
};

}  // namespace

char32_t FoldCaseBeyondAscii(char32_t c) {
  // The last run that starts at or before c.
  const auto after =
      std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                       [](char32_t value, const FoldRun& run) { return value < run.first; });
  if (after == std::begin(kFoldRuns)) return c;
  const FoldRun& run = *std::prev(after);
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

}  // namespace tolvar
