// When each stage of the start-up shows on a terminal: the window's first
// stage at the tick boundary eleven ticks after the start (the half-second
// pause, then the tick the pacing is measured over), each later stage one
// pacing pause (25 units of 1,249 µs) after the one before, and the title
// with the lines one pause after the last stage. Read off a
// pseudo-terminal by the monotonic clock that the program's ticks count on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tick_arithmetic.h"
#include "pty_session.h"

namespace tolvar::testing {
namespace {

using std::chrono::steady_clock;

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kStagePause = 25 * 1'249'000;  // nanoseconds
constexpr std::int64_t kMargin = 5 * kMillisecond;
// Bytes that come more than this apart belong to different frames.
constexpr std::int64_t kFrameGap = 8 * kMillisecond;

std::int64_t Nanoseconds(steady_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

struct Frame {
  std::int64_t at;
  std::string bytes;
};

std::vector<Frame> FramesAfter(const PtySession& pty, std::int64_t start) {
  std::vector<Frame> frames;
  const auto& chunks = pty.Chunks();
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const std::int64_t at = Nanoseconds(chunks[i].at);
    if (at < start) continue;
    const std::size_t end = i + 1 < chunks.size() ? chunks[i + 1].offset : pty.Output().size();
    const std::string bytes = pty.Output().substr(chunks[i].offset, end - chunks[i].offset);
    if (frames.empty() || at - frames.back().at > kFrameGap) {
      frames.push_back({at, bytes});
    } else {
      frames.back().bytes += bytes;
    }
  }
  return frames;
}

// One start on a pty: what was off in it, nothing when every stage showed
// at its moment.
std::string OneStartsTiming() {
  PtySession pty("$t /F:NEVER.TXT /D:30");
  if (!pty.ReadUntil("\x1b[6n")) return "no cursor question";
  const std::int64_t answered = Nanoseconds(steady_clock::now());
  pty.Send("\x1b[1;1R");
  if (!pty.ReadUntil("seconds for file -", 5s)) return "no line below the window";
  std::vector<Frame> frames = FramesAfter(pty, answered);
  // Whatever is sent as the start-up pause begins (a cursor placed) comes
  // first; the window's stages are the frames that draw its frame.
  while (!frames.empty() && frames.front().bytes.find("\u2550") == std::string::npos &&
         frames.front().bytes.find("\u2500") == std::string::npos) {
    frames.erase(frames.begin());
  }
  if (frames.size() != 7u) {
    return std::to_string(frames.size()) + " frames, not six stages and the title with its lines";
  }
  std::string off;
  const std::int64_t first = frames[0].at;
  const std::uint64_t startTick = TickAtNanoseconds(static_cast<std::uint64_t>(answered));
  const auto boundary = static_cast<std::int64_t>(NanosecondsAtTick(startTick + 11));
  // The answer and the program's reading of the tick may straddle a boundary.
  const auto later = static_cast<std::int64_t>(NanosecondsAtTick(startTick + 12));
  if (!((first >= boundary && first - boundary < kMargin) ||
        (first >= later && first - later < kMargin))) {
    off += "first stage " + std::to_string((first - boundary) / 1000) +
           " µs after the eleventh boundary; ";
  }
  for (std::size_t k = 1; k < frames.size(); ++k) {
    const std::int64_t expected = first + static_cast<std::int64_t>(k) * kStagePause;
    if (std::llabs(frames[k].at - expected) > kMargin) {
      off += "frame " + std::to_string(k) + " " + std::to_string((frames[k].at - expected) / 1000) +
             " µs off; ";
    }
  }
  if (frames[6].bytes.find("Tolvar 1.0") == std::string::npos) off += "no title in the last frame";
  return off;
}

// A busy machine can hold a frame back in any one start; a program that
// shows a stage at the wrong moment does so in every start. So the rule
// holds when one of a few starts keeps every moment.
TEST(StartupOnPty, EachStageShowsAtTheMomentItsPacingSets) {
  constexpr int kStarts = 3;
  std::string seen;
  for (int start = 1; start <= kStarts; ++start) {
    const std::string off = OneStartsTiming();
    if (off.empty()) return;
    seen += "start " + std::to_string(start) + ": " + off + "\n";
  }
  ADD_FAILURE() << seen;
}

}  // namespace
}  // namespace tolvar::testing
