// Where the program's window stands on the 80 x 25 screen and where its
// lines go, rows and columns counted from 1. Everything the watch writes
// lies inside the frame.
#pragma once

#include "runtime/integers.h"

namespace tolvar {

// The window as ExplodeWindow takes it: frame rows and columns, the frame
// style (2, double lines) and the shadow (1, blue on black, growing).
struct WindowGeometry {
  Int16 top;
  Int16 left;
  Int16 bottom;
  Int16 right;
  Int16 style;
  Int16 shadow;
};
inline constexpr WindowGeometry kWindow{7, 8, 17, 72, 2, 1};

// The first row below the window's frame, the row of its shadow: the run
// ends with the cursor there or lower.
inline constexpr Int16 kFirstRowBelowWindow = kWindow.bottom + 1;

struct ScreenPlace {
  Int16 row;
  Int16 column;
};

// The start-up screen's two lines.
inline constexpr ScreenPlace kMakersLineAt{16, 47};
inline constexpr ScreenPlace kFreeMemoryLineAt{15, 26};

// The wait's lines: "Testing every ..." above the file name, which is
// centred on its row, and the status line with the date and time of every
// test.
inline constexpr ScreenPlace kTestingLineAt{11, 22};
inline constexpr Int16 kFileNameRow = 13;
// The file name starts at column (kFileNameCentringWidth - length) / 2.
inline constexpr Int16 kFileNameCentringWidth = 78;
inline constexpr ScreenPlace kStatusLineAt{9, 22};

}  // namespace tolvar
