// The terminal's answer to a cursor position request (ESC [ 6 n), and how
// long it is awaited.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace tolvar {

// Finds the answer "ESC [ row ; column R" in what the terminal sent, takes
// it out and gives the position; keys typed around it stay in `bytes`.
std::optional<CursorPosition> TakeCursorReport(std::string& bytes);

// Asked at the start or on a continue, the answer is awaited this long and
// then gone on without: a terminal that never answers costs only this moment.
inline constexpr std::uint64_t kCursorReportWaitNanoseconds = 200'000'000;
// An answer still due at the end is awaited until this long after its
// question, so that a slow link's late answer does not reach the shell as
// typed text; a run that lasted longer than that does not wait at all.
inline constexpr std::uint64_t kLateCursorReportNanoseconds = 5'000'000'000;

enum class ReportWait { kAsked, kAtTheEnd };
// Until when (monotonic nanoseconds) the answer to the question asked at
// `askedAt` is awaited.
constexpr std::uint64_t CursorReportDeadline(std::uint64_t askedAt, ReportWait wait) {
  return askedAt +
         (wait == ReportWait::kAsked ? kCursorReportWaitNanoseconds : kLateCursorReportNanoseconds);
}

}  // namespace tolvar
