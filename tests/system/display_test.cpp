/*
 * Drives Display with a SimulatedPc whose port byte, status bit behaviour and two video BIOS
 * answers are set beforehand, then checks the kind, video segment and retrace port it settles on.
 * The first DetectDisplay call does the probing and the object keeps the result, so each scenario
 * needs its own Display. Counters in the simulated machine show how often hardware was touched.
 * The last test is independent of detection and checks the bit packing in MakeAttribute.
 */
#include "system/display.h"

#include <gtest/gtest.h>

#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

constexpr std::uint8_t kMono = 0xB4;
constexpr std::uint8_t kColour = 0xD4;
// The zero first byte matters. With the colour port and no EGA, this value leads to kind 3, while
// the table row answering 01h there ends in kind 9.
constexpr DisplayCombination kNoCombinationService{0x00, 0x00};
// The first byte is 10h here and 0 in the rows that have an EGA. In those rows the second byte is
// 1 for monochrome mode and 0 for colour mode, and the third holds the switches.
constexpr EgaInformation kNoEga{0x10, 0x00, 0x00};

struct ProbeCase {
  const char* adapter;
  std::uint8_t controllerPort;
  // Zero keeps the bit steady. Otherwise it is the number of reads before the flip: 32768 is still
  // noticed by the last re-read, 32769 comes one read too late.
  int herculesFlipAfterReads;
  DisplayCombination combination;
  EgaInformation ega;
  Int16 kind;
  // Follows the controller port alone in these rows: B000h with kMono, B800h with kColour, even
  // for an EGA in monochrome mode at the colour port.
  std::uint16_t segment;
  std::uint16_t retracePort;
};

// Some rows fix precedence: a Hercules flip wins over a VGA combination answer of 1Ah, 08h. Others
// fix the switch test: 0Eh AND 6 is 6, so that monochrome EGA falls through to kind 3, while 09h
// AND 6 is 0 and gives kind 4.
const ProbeCase kProbeCases[] = {
    {"monochrome adapter, steady status bit", kMono, 0, kNoCombinationService, kNoEga, 1, 0xB000,
     0},
    {"monochrome adapter whose bit flips only after 32769 reads", kMono, 32769,
     kNoCombinationService, kNoEga, 1, 0xB000, 0},
    {"Hercules, bit changes at the first re-read", kMono, 1, kNoCombinationService, kNoEga, 2,
     0xB000, 0},
    {"Hercules, bit changes at the last of 32768 re-reads",
     kMono,
     32768,
     {0x1A, 0x08},
     kNoEga,
     2,
     0xB000,
     0},
    {"colour graphics adapter", kColour, 0, kNoCombinationService, kNoEga, 3, 0xB800, 0x3DA},
    {"EGA in monochrome mode at the colour port",
     kColour,
     0,
     kNoCombinationService,
     {0, 1, 0x09},
     4,
     0xB800,
     0},
    {"EGA in monochrome mode at the monochrome port",
     kMono,
     0,
     kNoCombinationService,
     {0, 1, 0x09},
     4,
     0xB000,
     0},
    {"EGA in colour mode", kColour, 0, kNoCombinationService, {0, 0, 0x09}, 5, 0xB800, 0},
    {"VGA with code 7 at the monochrome port", kMono, 0, {0x1A, 0x07}, kNoEga, 6, 0xB000, 0},
    {"VGA with code 8 at the monochrome port", kMono, 0, {0x1A, 0x08}, kNoEga, 6, 0xB000, 0},
    {"VGA with an analog colour display", kColour, 0, {0x1A, 0x08}, {0, 0, 0x09}, 7, 0xB800, 0},
    {"MCGA with an analog monochrome display", kColour, 0, {0x1A, 0x0B}, kNoEga, 8, 0xB800, 0},
    {"MCGA with an analog colour display", kColour, 0, {0x1A, 0x0C}, kNoEga, 9, 0xB800, 0},
    {"combination service answering other than 1Ah is present at the last step",
     kColour,
     0,
     {0x01, 0x08},
     kNoEga,
     9,
     0xB800,
     0},
    {"EGA in colour mode, switches AND 6 equal to 6",
     kColour,
     0,
     kNoCombinationService,
     {0, 0, 0x06},
     10,
     0xB800,
     0},
    {"EGA in monochrome mode, switches 6, colour port: falls through",
     kColour,
     0,
     kNoCombinationService,
     {0, 1, 0x0E},
     3,
     0xB800,
     0x3DA},
    {"EGA in monochrome mode, switches 6, monochrome port: falls through",
     kMono,
     0,
     kNoCombinationService,
     {0, 1, 0x06},
     1,
     0xB000,
     0},
    {"VGA with an analog monochrome display at the colour port",
     kColour,
     0,
     {0x1A, 0x07},
     kNoEga,
     11,
     0xB800,
     0},
};

TEST(DisplayDetection, EveryProbeAnswerLeadsToItsKindSegmentAndRetracePort) {
  for (const ProbeCase& c : kProbeCases) {
    SCOPED_TRACE(c.adapter);
    SimulatedPc pc;
    pc.biosData[kControllerPortByte] = c.controllerPort;
    pc.herculesFlipAfterReads = c.herculesFlipAfterReads;
    pc.displayCombination = c.combination;
    pc.egaInformation = c.ega;
    Display display(pc);
    EXPECT_EQ(display.DetectDisplay(), c.kind);
    EXPECT_EQ(display.RememberedKind(), c.kind);
    EXPECT_EQ(display.VideoSegment(), c.segment);
    EXPECT_EQ(display.RetracePort(), c.retracePort);
  }
}

// A monochrome adapter at the monochrome port with neither video BIOS service.
void MakePlainMonochromeAdapter(SimulatedPc& pc) {
  pc.biosData[kControllerPortByte] = kMono;
  pc.displayCombination = kNoCombinationService;
  pc.egaInformation = kNoEga;
}

// Constructing a Display must not probe. Kinds in the table start at 1, so 0 can mean undetected,
// but a retrace port of 0 is also a settled answer.
TEST(DisplayDetection, NothingIsSettledBeforeTheFirstCall) {
  SimulatedPc pc;
  Display display(pc);
  EXPECT_EQ(display.VideoSegment(), 0);
  EXPECT_EQ(display.RetracePort(), 0);
  EXPECT_EQ(display.RememberedKind(), 0);
  EXPECT_EQ(pc.probeCalls, 0);
}

TEST(DisplayDetection, ASteadyMonochromeStatusBitIsReadOnceAndThen32768TimesMore) {
  SimulatedPc pc;
  MakePlainMonochromeAdapter(pc);
  Display display(pc);
  display.DetectDisplay();
  // One first read plus 32768 re-reads. A steady bit gives no reason to leave the loop early, so
  // the full count is used.
  EXPECT_EQ(pc.monochromePortReads, 32769);
}

TEST(DisplayDetection, AColourSystemNeverReadsTheMonochromeStatusPort) {
  SimulatedPc pc;
  Display display(pc);
  EXPECT_EQ(display.DetectDisplay(), 7);  // the simulated PC's default: VGA, colour
  EXPECT_EQ(pc.monochromePortReads, 0);
}

TEST(DisplayDetection, ASecondCallReturnsTheFirstKindWithoutProbing) {
  SimulatedPc pc;
  MakePlainMonochromeAdapter(pc);
  Display display(pc);
  ASSERT_EQ(display.DetectDisplay(), 1);
  // Taken after the first detection, so that equal counts at the end prove the second call touched
  // neither the probes nor the port.
  const int probes = pc.probeCalls;
  const int portReads = pc.monochromePortReads;

  // Whatever the machine answers now, the remembered values stand.
  pc.biosData[kControllerPortByte] = kColour;
  pc.displayCombination = {0x1A, 0x08};
  EXPECT_EQ(display.DetectDisplay(), 1);
  // The port byte now says colour, which gives B800h in the table, so B000h can only be the
  // remembered value.
  EXPECT_EQ(display.VideoSegment(), 0xB000);
  EXPECT_EQ(display.RetracePort(), 0);
  EXPECT_EQ(pc.probeCalls, probes);
  EXPECT_EQ(pc.monochromePortReads, portReads);
}

TEST(ColourAttribute, PacksForegroundBlinkAndBackgroundIgnoringOtherBits) {
  struct Case {
    Int16 foreground;
    Int16 background;
    Int16 attribute;
  };
  // Foreground 30 is 16 + 14: the 14 becomes the low digit Eh and the 16 moves to bit 7.
  // Background 1 adds 10h, giving 9Eh. Background 8 loses its only set bit, as just three are
  // kept.
  const Case cases[] = {
      {14, 3, 0x3E}, {7, 0, 0x07},   {30, 1, 0x9E},          {31, 15, 0xFF},
      {32, 8, 0x00}, {-1, -1, 0xFF}, {0x7FFF, 0x7FFF, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.foreground << " on " << c.background);
    EXPECT_EQ(MakeAttribute(c.foreground, c.background), c.attribute);
  }
}

}  // namespace
}  // namespace tolvar
