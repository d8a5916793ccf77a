/*
 * Checks that hiding and showing the mouse reach the driver only once ResetMouse has found one.
 * Presence starts at 0, and a reset sets it from the driver's status. The simulated machine counts
 * the calls it receives, so a call held back shows as a count of 0.
 */
#include <gtest/gtest.h>

#include "window/window_rig.h"

namespace tolvar {
namespace {

TEST(Mouse, WithoutAResetNoDriverIsCalled) {
  WindowRig rig;
  rig.pc.mouseVector = true;  // a driver is there, but nobody asked it
  EXPECT_EQ(rig.toolkit.MousePresent(), 0);
  rig.toolkit.HideMouse();
  rig.toolkit.ShowMouse();
  EXPECT_EQ(rig.pc.mouseHides, 0);
  EXPECT_EQ(rig.pc.mouseShows, 0);
}

TEST(Mouse, AResetSetsThePresenceFromTheDriversStatus) {
  const struct {
    const char* what;
    bool vector;
    int answer;
    Int16 status;
    std::uint8_t present;
  } cases[] = {
      {"no driver vector", false, -1, 0, 0},
      {"driver installed", true, -1, -1, 0xFF},
      {"driver answers not installed", true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    rig.pc.mouseVector = c.vector;
    rig.pc.mouseResetAnswer = c.answer;
    // No case expects this value, so a reset that left the status unwritten would fail, even
    // without a driver.
    Int16 status = 1234;
    rig.toolkit.ResetMouse(status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(rig.toolkit.MousePresent(), c.present);
    rig.toolkit.HideMouse();
    rig.toolkit.ShowMouse();
    EXPECT_EQ(rig.pc.mouseHides, c.present != 0 ? 1 : 0);
    EXPECT_EQ(rig.pc.mouseShows, c.present != 0 ? 1 : 0);
  }
}

}  // namespace
}  // namespace tolvar
