/*
 * Checks the column that centres the file name and the time elapsed on a clock that restarts at
 * midnight.
 */
#include "watch/wait_arithmetic.h"

#include <gtest/gtest.h>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace tolvar {
namespace {

TEST(FileNameColumn, CentresTheNameWithHalvesToEven) {
  struct Case {
    Int16 length;
    Int16 column;
  };
  // The columns follow (78 - length) / 2: length 11 gives 33.5 and so 34, 13 gives 32.5 and so 32,
  // and 77 gives 0.5 and so 0.
  const Case cases[] = {{10, 34}, {11, 34}, {12, 33}, {13, 32}, {76, 1}, {0, 39}, {77, 0}, {78, 0}};
  SimulatedPc pc;
  Runtime runtime(pc);
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameColumn(c.length, runtime.errors), c.column) << "length " << c.length;
  }
}

TEST(ElapsedSeconds, CountsAcrossMidnight) {
  struct Case {
    Int32 start;
    Int32 now;
    Int32 elapsed;
  };
  // Past midnight a day is added: 20 - 86390 + 86400 = 30. Equal times count as 0, not as a full
  // day.
  const Case cases[] = {
      {86390, 20, 30}, {100, 100, 0}, {100, 160, 60}, {0, 86399, 86399}, {86399, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ElapsedSeconds(c.start, c.now), c.elapsed) << c.start << " to " << c.now;
  }
}

TEST(ElapsedSeconds, ADayLimitIsNeverPassed) {
  // The elapsed time is counted within one day, so 1440 minutes never pass.
  for (Int32 start : {0, 1, 43200, 86399}) {
    // The longest pairs, such as 1 to 0, give 86399 seconds, about 1439.98 minutes.
    for (Int32 now : {0, 1, 43199, 86399}) {
      EXPECT_FALSE(ElapsedMinutes(ElapsedSeconds(start, now)) > 1440.0f);
    }
  }
}

}  // namespace
}  // namespace tolvar
