#include <string_view>

#include "window/toolkit.h"
#include "window/window_growth.h"

namespace tolvar {
namespace {

struct TitleBrackets {
  std::string_view left;
  std::string_view right;
};

// Chosen by the whole style value, so a style with bits above the low 8
// gets blanks even where its frame is drawn in a line style.
TitleBrackets TitleBracketsFor(Int16 style) {
  switch (style) {
    case 1:
    case 4:  // joining a single horizontal line
      return {"\xB4", "\xC3"};
    case 2:
    case 3:  // joining a double horizontal line
      return {"\xB5", "\xC6"};
    default:
      return {" ", " "};
  }
}

}  // namespace

void WindowToolkit::DrawTitle(const WindowRect& window, Int16 style, Int16 frameAttribute,
                              const Text& title, Int16 titleAttribute) {
  const Int16 length = TextLength(title);
  const bool fits = length > 0 && Wrap16(length + 2) < Wrap16(2LL * HalfWidth(window));
  if (!fits) return;
  const TitleBrackets brackets = TitleBracketsFor(style);
  PlaceBytes(brackets.left, window.top, Wrap16(window.left + 2), frameAttribute);
  PrintAt(title, window.top, Wrap16(window.left + 3), titleAttribute);
  PlaceBytes(brackets.right, window.top, Wrap16(window.left + 3 + length), frameAttribute);
}

}  // namespace tolvar
