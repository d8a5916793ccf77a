// Stores on a colour graphics adapter wait for the horizontal retrace.
#include <gtest/gtest.h>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace tolvar {
namespace {

// Notes whether each store came while the last status read showed a retrace.
struct RetraceWatchingPc : SimulatedPc {
  // When set, every port reads 0, so the retrace bit never comes on.
  bool steadyPort = false;
  bool lastReadInRetrace = false;
  int stores = 0;
  int statusReads = 0;
  int storesOutsideRetrace = 0;

  std::uint8_t ReadPort(std::uint16_t port) override {
    const std::uint8_t value = steadyPort ? 0 : SimulatedPc::ReadPort(port);
    if (port == kColorStatusPort) {
      ++statusReads;
      // Bit 0 of the status port is the retrace flag.
      lastReadInRetrace = (value & 1) != 0;
    }
    return value;
  }
  void WriteScreen(std::uint16_t offset, std::uint8_t value) override {
    ++stores;
    // A store leaves the flag as it is, so several stores may follow one good read; only a later
    // read without the bit makes them count as outside.
    if (!lastReadInRetrace) ++storesOutsideRetrace;
    SimulatedPc::WriteScreen(offset, value);
  }
};

// Four letters, four blanks for the tab from column 5 and four more letters make 12 cells, each
// stored as a character and an attribute.
TEST(ConsoleRetrace, EveryStoreOnAColourGraphicsAdapterComesInARetrace) {
  RetraceWatchingPc pc;
  pc.adapter = VideoAdapter::kColorGraphics;
  Runtime rt(pc);
  rt.console.PrintText(Text(rt.strings, "snow\tfree"));
  EXPECT_EQ(pc.stores, 2 * 12);
  EXPECT_EQ(pc.storesOutsideRetrace, 0);
}

// With a steady port a wait for the retrace would never end, so that adapter must store without
// one.
TEST(ConsoleRetrace, OtherAdaptersAndASteadyPortStoreAtOnce) {
  struct Case {
    VideoAdapter adapter;
    bool steadyPort;
  };
  const Case cases[] = {{VideoAdapter::kVga, false},
                        {VideoAdapter::kEga, false},
                        {VideoAdapter::kMonochrome, false},
                        {VideoAdapter::kColorGraphics, true}};
  for (const Case& c : cases) {
    RetraceWatchingPc pc;
    pc.adapter = c.adapter;
    pc.steadyPort = c.steadyPort;
    Runtime rt(pc);
    // Start-up may read the status port, so only reads made after it count against printing.
    const int readsAtStart = pc.statusReads;
    rt.console.PrintText(Text(rt.strings, "abc"));
    EXPECT_EQ(pc.stores, 6);
    EXPECT_EQ(pc.statusReads, readsAtStart) << static_cast<int>(c.adapter);
  }
}

}  // namespace
}  // namespace tolvar
