/*
 * Checks where the toolkit's writers store their bytes in the screen segment, and when. The
 * addressing tests compare the simulated segment with offsets worked out by hand. The retrace
 * tests swap in SimulatedPc subclasses that count or log hardware calls before passing them on,
 * and run the writers on a colour graphics adapter, where stores wait for a retrace, and on the
 * default display, where they do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/window_rig.h"

namespace tolvar {
namespace {

struct AddressCase {
  const char* what;
  Int16 row;
  Int16 column;
  int screenColumns;
  int offset;
};

TEST(ScreenAddressing, ACellLandsAtItsOffsetWrappingInsideTheSegment) {
  // The offset is (row - 1) x (2 x columns) + 2 x (column - 1). Both row - 1 and the bytes per row
  // are cut to 8 bits, and the sum to 16. With 160 columns, 320 bytes per row become 64, so row
  // 200, column 80 lands at 199 x 64 + 158 = 12894.
  const AddressCase cases[] = {
      {"first cell", 1, 1, 80, 0},
      {"last cell of the 25-row screen", 25, 80, 80, 24 * 160 + 158},
      {"40-column mode", 3, 5, 40, 2 * 80 + 8},
      {"row 257 is row 1 in 8 bits", 257, 1, 80, 0},
      {"row 0 is row 256 in 8 bits", 0, 1, 80, 255 * 160},
      {"twice 160 columns is 64 in 8 bits", 200, 80, 160, 199 * 64 + 158},
      {"column 0 wraps to the end of the segment", 1, 0, 80, 65534},
      {"the largest column", 1, 32767, 80, 65532},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    rig.pc.videoColumns = c.screenColumns;
    // A full copy, so that a byte changed anywhere else in the segment fails the comparison too.
    const Segment before = rig.pc.segment;
    rig.toolkit.PrintAt(rig.MakeText("X"), c.row, c.column, 0x1F);
    EXPECT_EQ(ChangedOffsets(before, rig.pc.segment), (std::vector<int>{c.offset, c.offset + 1}));
    EXPECT_EQ(rig.pc.segment[c.offset], 'X');
    EXPECT_EQ(rig.pc.segment[c.offset + 1], 0x1F);
  }
}

TEST(ScreenAddressing, AStoreRunningOffTheSegmentsEndGoesOnAtItsStart) {
  WindowRig rig;
  rig.toolkit.PrintAt(rig.MakeText("AB"), 1, 0, 0x1F);
  EXPECT_EQ(rig.pc.segment[65534], 'A');
  EXPECT_EQ(rig.pc.segment[65535], 0x1F);
  EXPECT_EQ(rig.pc.segment[0], 'B');
  EXPECT_EQ(rig.pc.segment[1], 0x1F);
}

TEST(ScreenAddressing, TheColumnCountIsAskedAtEveryCall) {
  WindowRig rig;
  rig.toolkit.PrintAt(rig.MakeText("A"), 2, 1, 0x1F);
  rig.pc.videoColumns = 40;
  rig.toolkit.PrintAt(rig.MakeText("B"), 2, 1, 0x1F);
  // Row 2 begins at byte 160 with 80 columns and at byte 80 with 40.
  EXPECT_EQ(rig.pc.segment[160], 'A');
  EXPECT_EQ(rig.pc.segment[80], 'B');
}

// Counts every byte stored into the screen segment.
struct StoreCountingPc : SimulatedPc {
  int stores = 0;
  void WriteScreen(std::uint16_t offset, std::uint8_t value) override {
    ++stores;
    SimulatedPc::WriteScreen(offset, value);
  }
};

// stores counts bytes, synchronisedStores the times interrupts go off, which is once per cell. A
// cell given both character and attribute takes two stores in one such period; a shaded cell, or
// one that keeps its attribute, takes one. The 3 x 3 frame has 8 border cells, hence 16 and 8.
struct WriterCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*write)(WindowRig<StoreCountingPc>&);
  int stores;
  int synchronisedStores;
};

const WriterCase kWriters[] = {
    {"frame of 3 x 3", [](auto& rig) { rig.toolkit.DrawFrame(2, 2, 4, 4, 1, 0x1F); }, 16, 8},
    {"fill of 2 x 2", [](auto& rig) { rig.toolkit.FillRegion(2, 2, 3, 3, 0x1F); }, 8, 4},
    {"fill keeping attributes", [](auto& rig) { rig.toolkit.FillRegion(2, 2, 3, 3, 255); }, 4, 4},
    {"shade of 2 x 2", [](auto& rig) { rig.toolkit.ShadeRegion(2, 2, 3, 3, 1); }, 4, 4},
    {"text of three", [](auto& rig) { rig.toolkit.PrintAt(rig.MakeText("abc"), 2, 2, 0x1F); }, 6,
     3},
    {"text keeping attributes",
     [](auto& rig) { rig.toolkit.PrintAt(rig.MakeText("abc"), 2, 2, 255); }, 3, 3},
};

TEST(RetraceWait, OnTheColourGraphicsAdapterEveryStoreFallsInARetraceWithInterruptsOff) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(c.what);
    WindowRig<StoreCountingPc> rig;
    MakeColorGraphicsAdapter(rig.pc);
    c.write(rig);  // the writer itself runs the detection, before its first store
    EXPECT_EQ(rig.display.VideoSegment(), kColorSegment);
    EXPECT_EQ(rig.display.RetracePort(), kColorStatusPort);
    EXPECT_EQ(rig.pc.stores, c.stores);
    EXPECT_EQ(rig.pc.storesWithInterruptsDisabled, c.stores);
    EXPECT_EQ(rig.pc.disableCount, c.synchronisedStores);
    // Back at 0 only if each disable was matched by an enable.
    EXPECT_EQ(rig.pc.interruptDepth, 0);
  }
}

TEST(RetraceWait, OtherAdaptersStoreAtOnce) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(c.what);
    WindowRig<StoreCountingPc> rig;  // a VGA-class colour system
    c.write(rig);
    EXPECT_EQ(rig.display.VideoSegment(), kColorSegment);
    EXPECT_EQ(rig.pc.stores, c.stores);
    EXPECT_EQ(rig.pc.disableCount, 0);
    EXPECT_EQ(rig.pc.colorPortReads, 0);
  }
}

// Logs the status port reads, the interrupt switches and the stores in order,
// with the port answering from a script.
struct RetraceLoggingPc : SimulatedPc {
  std::vector<int> portScript;
  std::size_t next = 0;
  std::vector<std::string> log;
  std::uint8_t ReadPort(std::uint16_t port) override {
    if (port != kColorStatusPort) return SimulatedPc::ReadPort(port);
    // After the script runs out the port keeps answering 1, so a loop waiting for 0 would not end.
    // A script must therefore hold every 0 the writer needs.
    const int bit = next < portScript.size() ? portScript[next++] : 1;
    log.push_back("port " + std::to_string(bit));
    return static_cast<std::uint8_t>(bit);
  }
  void DisableInterrupts() override {
    log.push_back("disable");
    SimulatedPc::DisableInterrupts();
  }
  void EnableInterrupts() override {
    log.push_back("enable");
    SimulatedPc::EnableInterrupts();
  }
  void WriteScreen(std::uint16_t offset, std::uint8_t value) override {
    log.push_back("store");
    SimulatedPc::WriteScreen(offset, value);
  }
};

TEST(RetraceWait, ARetraceInProgressEndsBeforeInterruptsGoOffForTheNextOne) {
  WindowRig<RetraceLoggingPc> rig;
  MakeColorGraphicsAdapter(rig.pc);
  // Run ahead of the writer so that the script answers only the reads made for the store.
  rig.display.DetectDisplay();
  // The reads 1, 1, 0 see the current retrace out, then interrupts go off and 0, 0, 1 catch the
  // start of the next. Storing in the first retrace could run past its end, and an interrupt just
  // before the stores could delay them beyond it. One cell makes exactly one such round.
  rig.pc.portScript = {1, 1, 0, 0, 0, 1};
  rig.toolkit.FillRegion(1, 1, 1, 1, 0x1F);
  EXPECT_EQ(rig.pc.log, (std::vector<std::string>{"port 1", "port 1", "port 0", "disable", "port 0",
                                                  "port 0", "port 1", "store", "store", "enable"}));
}

}  // namespace
}  // namespace tolvar
