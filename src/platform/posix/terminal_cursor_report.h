// The terminal's answer to a cursor position request (ESC [ 6 n), and how
// long it is awaited.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolvar {

// Finds the answer "ESC [ row ; column R" in what the terminal sent, takes
// it out and gives the position; keys typed around it stay in `bytes`.
std::optional<CursorPosition> TakeCursorReport(std::string& bytes);

// The length of the answer that `bytes` end with; 0 when they end with
// none. Safe in a signal handler: it neither allocates nor locks.
std::size_t CursorReportLengthAtEnd(std::string_view bytes) noexcept;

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

// A signal that ends the program waits for an answer still due no longer
// than a question itself is awaited: whoever sent the signal (a service
// manager, `kill`, a closing terminal) sees the end within that moment,
// and an answer already under way on a link up to a tenth of a second each
// way still arrives in it. Never longer than the end would have waited.
constexpr std::uint64_t SignalledCursorReportDeadline(std::uint64_t askedAt,
                                                      std::uint64_t signalledAt) {
  const std::uint64_t atTheEnd = CursorReportDeadline(askedAt, ReportWait::kAtTheEnd);
  const std::uint64_t afterTheSignal = CursorReportDeadline(signalledAt, ReportWait::kAsked);
  return afterTheSignal < atTheEnd ? afterTheSignal : atTheEnd;
}

}  // namespace tolvar
