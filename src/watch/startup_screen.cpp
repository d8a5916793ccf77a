// The start-up screen: the window grows out of the middle of the screen and
// receives the maker's line and the free memory.
#include "runtime/command_tail.h"
#include "runtime/numbers.h"
#include "system/tick_pause.h"
#include "watch/watch.h"
#include "watch/window_layout.h"

namespace tolvar {
namespace {

constexpr Int16 kSchemeForeground = 14;  // yellow
constexpr Int16 kSchemeBackground = 3;   // cyan
constexpr Int16 kSettlePauseTicks = 9;   // about half a second
constexpr const char* kTitle = "Tolvar 1.0";
// Exactly 25 characters: from its column it ends at 71, inside the right frame at 72.
constexpr const char* kMakersLine = "Tolvar by the Tolvar team";

}  // namespace

void Watch::ShowStartupScreen() {
  Console& console = runtime_.console;
  savedCursorRow_ = console.CursorRow();
  savedCursorColumn_ = console.CursorColumn();
  display_.DetectDisplay();
  console.Locate(1, 1);
  Int16 windowAttribute = MakeAttribute(kSchemeForeground, kSchemeBackground);
  PauseTicks(runtime_.platform, kSettlePauseTicks);

  Int16 top = kWindow.top, left = kWindow.left, bottom = kWindow.bottom, right = kWindow.right,
        style = kWindow.style, shadow = kWindow.shadow;
  Int16 titleAttribute = windowAttribute;
  toolkit_.ExplodeWindow(top, left, bottom, right, style, windowAttribute, shadow, Literal(kTitle),
                         titleAttribute);

  console.SetColors(kSchemeForeground, kSchemeBackground);
  console.Locate(kMakersLineAt.row, kMakersLineAt.column);
  console.PrintText(Literal(kMakersLine));
  console.SetColors(15, kSchemeBackground);
  console.Locate(kFreeMemoryLineAt.row, kFreeMemoryLineAt.column);
  console.PrintText(JoinText(JoinText(Literal("Free Memory -"),
                                      NumberText(runtime_.strings, FreeMemory(runtime_.strings))),
                             Literal(" bytes")));
}

}  // namespace tolvar
