/*
 * Turns differences between a screen image and a remembered copy of the terminal into escape
 * sequences and glyphs appended to a string. Paint walks the cells, and a cell that differs passes
 * through cursor addressing, a colour change if needed and glyph output before its new value is
 * remembered. The copy, the assumed cursor position and the current attribute and character set
 * let it leave out redundant sequences, so each must be forgotten once the terminal may disagree.
 * ScrollUp shifts the copy along with the terminal, so it must be given the same scrolls as the
 * image.
 */
#include "platform/posix/terminal_painter.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/posix/terminal_glyphs.h"
#include "platform/posix/terminal_sgr.h"
#include "platform/shown_cells.h"

namespace tolvar {
namespace {

// The literal is split because a hex escape takes every hex digit that follows: "\x1b7" would be
// read as one oversized character. The "8" and "D" below need the same split.
constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";
constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";
constexpr std::string_view kResetColors = "\x1b[0m";
constexpr std::string_view kIndex =
    "\x1b"
    "D";
constexpr std::string_view kResetScrollRegion = "\x1b[r";
constexpr std::string_view kLineDrawingSet = "\x1b(0";
constexpr std::string_view kAsciiSet = "\x1b(B";

void AppendCursorAddress(int row, int column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

TerminalPainter::TerminalPainter(int topRow, int terminalRows, int terminalColumns, GlyphSet glyphs)
    : topRow_(topRow),
      terminalRows_(terminalRows),
      terminalColumns_(terminalColumns),
      glyphs_(glyphs) {
  painted_.fill(kUnknown);
}

void TerminalPainter::ForgetPainted() {
  painted_.fill(kUnknown);
  terminalCursor_.reset();
  shownCursor_.reset();
}

void TerminalPainter::MoveScreen(int lines, int topRow, std::string& out) {
  if (lines > 0) {
    // An index on the last row of the full screen scrolls, as a line feed
    // there does, whatever the terminal makes of a line feed.
    out += kResetScrollRegion;
    // Resetting the scroll region homes the cursor, so the last row is addressed after it; an
    // index sent from a higher row would only move down.
    AppendCursorAddress(terminalRows_, 1, out);
    for (int line = 0; line < lines; ++line) out += kIndex;
  }
  topRow_ = topRow;
  ForgetPainted();
}

void TerminalPainter::SetTerminalSize(int rows, int columns) {
  if (rows == terminalRows_ && columns == terminalColumns_) return;
  terminalRows_ = rows;
  terminalColumns_ = columns;
  terminalCursor_.reset();
  for (int row = 1; row <= kImageRows; ++row) {
    for (int column = 1; column <= kImageColumns; ++column) {
      if (!Visible(row, column)) painted_[ScreenImage::CellIndex(row, column)] = kUnknown;
    }
  }
}

// With topRow_ 10 on 24 terminal rows, screen rows 1 to 15 are visible, since 10 + 15 - 1 = 24.
bool TerminalPainter::Visible(int screenRow, int screenColumn) const {
  return topRow_ + screenRow - 1 <= terminalRows_ && screenColumn <= terminalColumns_;
}

void TerminalPainter::Paint(const ScreenImage& image, CursorPosition cursor, std::string& out) {
  std::string cells;
  // No attribute equals this between paints, so the first cell sent states its colours in full.
  currentAttribute_ = kUnknown;
  lineDrawing_ = false;
  for (int row = 1; row <= kImageRows; ++row) {
    for (int column = 1; column <= kImageColumns; ++column) {
      PaintCell(image, row, column, cells);
    }
  }
  // Only a sent glyph sets this flag, so an unchanged image still leaves cells empty. Without the
  // switch back, later text would come out as frame pieces.
  if (lineDrawing_) cells += kAsciiSet;
  if (cells.empty()) {
    if (!outputOwnsCursor_ && shownCursor_ != cursor) PlaceCursor(cursor, out);
    return;
  }
  // Text written by others stays where it left the cursor: paint around it.
  if (outputOwnsCursor_) out += kSaveCursor;
  out += cells;
  out += kResetColors;
  if (outputOwnsCursor_) {
    out += kRestoreCursor;
    terminalCursor_.reset();
  } else {
    PlaceCursor(cursor, out);
  }
}

void TerminalPainter::PaintCell(const ScreenImage& image, int row, int column, std::string& cells) {
  const int index = ScreenImage::CellIndex(row, column);
  const int value = ShownCellValue(image, row, column);
  if (!image.Written(row, column) || !Visible(row, column) || painted_[index] == value) return;
  // Neighbouring changed cells need one address: after column 10 is sent the cursor is taken to be
  // at 11, and MoveTo adds nothing for that cell.
  MoveTo({topRow_ + row - 1, column}, cells);
  const int attribute = value >> 8;
  if (attribute != currentAttribute_) {
    cells += attribute == kOwnColors ? std::string(kResetColors)
                                     : SgrForAttribute(static_cast<std::uint8_t>(attribute));
    currentAttribute_ = attribute;
  }
  AppendGlyph(static_cast<std::uint8_t>(value & 0xFF), cells);
  painted_[index] = value;
  // After the last column the terminal waits to wrap; where the next
  // character lands is up to the terminal, so the next cell is addressed.
  if (column >= terminalColumns_) {
    terminalCursor_.reset();
  } else {
    terminalCursor_ = TerminalPoint{topRow_ + row - 1, column + 1};
  }
}

void TerminalPainter::AppendGlyph(std::uint8_t code, std::string& cells) {
  if (glyphs_ == GlyphSet::kUtf8) {
    cells += Cp437Glyph(code);
    return;
  }
  const AsciiGlyph glyph = Cp437AsciiGlyph(code);
  // Code 196 gives 'q' in the line-drawing set; a run of them switches sets once, before the
  // first.
  if (glyph.lineDrawing != lineDrawing_) {
    cells += glyph.lineDrawing ? kLineDrawingSet : kAsciiSet;
    lineDrawing_ = glyph.lineDrawing;
  }
  cells += glyph.character;
}

void TerminalPainter::MoveTo(TerminalPoint point, std::string& out) {
  if (terminalCursor_ == point) return;
  AppendCursorAddress(point.row, point.column, out);
  terminalCursor_ = point;
}

void TerminalPainter::PlaceCursor(CursorPosition cursor, std::string& out) {
  // A cursor below the terminal's end rests on its last row: topRow_ 10 and cursor row 20 give 29,
  // clamped to 24 on 24 rows.
  const int row = std::clamp(topRow_ + cursor.row - 1, 1, std::max(terminalRows_, 1));
  const int column =
      std::clamp(cursor.column, 1, std::max(std::min(kImageColumns, terminalColumns_), 1));
  MoveTo({row, column}, out);
  shownCursor_ = cursor;
}

void TerminalPainter::ScrollUp(int topRow, int bottomRow, std::string& out) {
  topRow = std::max(topRow, 1);
  bottomRow = std::min(bottomRow, kImageRows);
  const int top = topRow == 1 ? 1 : topRow_ + topRow - 1;
  const int bottom = std::min(topRow_ + bottomRow - 1, terminalRows_);
  if (top < bottom) {
    // Setting and resetting the region both home the cursor; save and restore around them keep
    // terminalCursor_ true.
    out += kSaveCursor;
    out += "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
    AppendCursorAddress(bottom, 1, out);
    out += kIndex;
    out += kResetScrollRegion;
    out += kRestoreCursor;
  }
  // Rows that moved up on the terminal carry their painted cells with them;
  // the terminal's fresh bottom row and rows it does not show are unknown.
  for (int row = topRow; row <= bottomRow; ++row) {
    // With topRow_ 5 and a scroll of rows 1 to 10, bottom is 14: row 9, at terminal row 13, takes
    // row 10's cells and row 10 becomes unknown. Rows go upward in number so that each source is
    // read before it is overwritten.
    const bool movedUp = topRow_ + row - 1 < bottom && row < bottomRow;
    for (int column = 1; column <= kImageColumns; ++column) {
      const int index = ScreenImage::CellIndex(row, column);
      painted_[index] = movedUp ? painted_[ScreenImage::CellIndex(row + 1, column)] : kUnknown;
    }
  }
}

void TerminalPainter::OutputMovedCursor() {
  outputOwnsCursor_ = true;
  terminalCursor_.reset();
}

void TerminalPainter::ProgramMovedCursor() { outputOwnsCursor_ = false; }

}  // namespace tolvar
