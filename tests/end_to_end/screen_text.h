// Reading a captured tmux pane back as screen cells.
#pragma once

#include <string>
#include <string_view>

namespace tolvar::testing {

// The UTF-8 text of columns first..last (1-based) of a captured row.
std::string Columns(const std::string& row, int first, int last);

// `glyph` `count` times.
std::string Repeated(std::string_view glyph, int count);

// The SGR colour numbers in force at a cell of a row captured with
// `capture-pane -e`: foreground 30-37 or 90-97, background 40-47 (or
// 100-107); 39 and 49 for the defaults. Past the row's end, the colours
// in force there.
struct CellColours {
  int foreground = 39;
  int background = 49;
};
CellColours ColoursAt(const std::string& colouredRow, int column);

}  // namespace tolvar::testing
