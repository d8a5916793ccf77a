// Brings a terminal up to date with the screen image, sending only what
// changed since the last paint, as a terminal multiplexer's renderer does.
//
// The painter keeps a copy of what it has put on the terminal. Cells the
// program never wrote are never sent, so the terminal keeps what it showed
// there; cells outside the terminal's size are never sent, so nothing wraps
// or scrolls on a small terminal. Everything goes to a string sink, which
// the host writes to the terminal and tests read.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/screen_image.h"

namespace tolvar {

// How glyphs reach the terminal: as UTF-8, or, in a locale of another
// character set, as ASCII with the frame in the line-drawing set.
enum class GlyphSet { kUtf8, kAscii };

class TerminalPainter {
 public:
  // `topRow`: the terminal row (1-based) that shows screen row 1.
  TerminalPainter(int topRow, int terminalRows, int terminalColumns,
                  GlyphSet glyphs = GlyphSet::kUtf8);

  // The terminal may no longer show what was painted (a resize re-wrapped
  // it, a stopped program's shell wrote over it): the next paint sends
  // every written cell again.
  void ForgetPainted();
  // The terminal row (1-based) that shows screen row `row`.
  int TerminalRowOf(int row) const { return topRow_ + row - 1; }

  // Scrolls the terminal's whole view up by `lines` (what leaves the top
  // goes to its scrollback), then shows the screen from terminal row
  // `topRow` on; the next paint sends every written cell there.
  void MoveScreen(int lines, int topRow, std::string& out);

  // The terminal's size now; cells that fell outside it are forgotten, so
  // that they are sent again should they come back into view.
  void SetTerminalSize(int rows, int columns);

  // Appends the changed, written, visible cells, then puts the terminal's
  // cursor at `cursor` (screen coordinates) unless text written outside the
  // painter owns the cursor.
  void Paint(const ScreenImage& image, CursorPosition cursor, std::string& out);

  // Scrolls screen rows topRow..bottomRow of the terminal up by one line and
  // shifts the painted copy with them. The cursor stays where it was. A scroll
  // from the screen's top row takes the terminal's rows above the screen
  // along, as a line feed at the bottom would, so no line between is lost.
  void ScrollUp(int topRow, int bottomRow, std::string& out);

  // Bytes written to the terminal by someone else (standard output) moved
  // its cursor; later paints put it back where that text left it.
  void OutputMovedCursor();
  // The program placed the hardware cursor; paints show it there again.
  void ProgramMovedCursor();

 private:
  struct TerminalPoint {
    int row;
    int column;
    bool operator==(const TerminalPoint&) const = default;
  };
  static constexpr int kUnknown = -1;

  bool Visible(int screenRow, int screenColumn) const;
  void PaintCell(const ScreenImage& image, int row, int column, std::string& cells);
  void MoveTo(TerminalPoint point, std::string& out);
  void PlaceCursor(CursorPosition cursor, std::string& out);
  void AppendGlyph(std::uint8_t code, std::string& cells);

  int topRow_;
  int terminalRows_;
  int terminalColumns_;
  // What the terminal shows at each screen cell: character and attribute, or kUnknown.
  std::array<int, kImageCells> painted_;
  std::optional<TerminalPoint> terminalCursor_;  // empty: not known
  std::optional<CursorPosition> shownCursor_;    // the hardware cursor last put on the terminal
  int currentAttribute_ = kUnknown;              // within one paint
  bool outputOwnsCursor_ = false;
  GlyphSet glyphs_;
  bool lineDrawing_ = false;  // within one paint: the line-drawing set is selected
};

}  // namespace tolvar
