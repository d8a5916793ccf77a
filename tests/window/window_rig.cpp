/*
 * Supplies the known background, the screen dumps and the cell lists that the window tests
 * compare. A test fills the pattern, copies the segment, runs the toolkit, and passes both
 * segments to ChangedOffsets or ChangedCells. OutlineCells and BlockCells build the expected side
 * in the same row, then column order, so the vectors can be compared directly.
 */
#include "window/window_rig.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "support/fixture_lines.h"

namespace tolvar {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Code page 437, codes 176 to 223: shades, box drawing and blocks.
constexpr std::string_view kBoxGlyphs[] = {
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀"};

// Codes without a glyph here become hex in braces, so 7 gives {07} and stays visible in a picture.
// A box glyph is found by its distance from 176: 201 is entry 25, "╔".
std::string Glyph(std::uint8_t code) {
  if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
  if (code >= 176 && code <= 223) return std::string(kBoxGlyphs[code - 176]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "{%02X}", code);
  return hex;
}

}  // namespace

std::uint8_t PatternCharAt(int row, int column) {
  // The letter moves on by 1 per column and 3 per row, so text shifted by one cell either way
  // shows as a difference.
  return static_cast<std::uint8_t>('a' + (row * 3 + column) % 26);
}

void FillPattern(SimulatedPc& pc) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int offset = ((row - 1) * kColumns + column - 1) * 2;
      // Stores straight into the segment, not through WriteScreen, so a subclass that records
      // stores does not see the pattern.
      pc.segment[offset] = PatternCharAt(row, column);
      pc.segment[offset + 1] = 0x07;
    }
  }
}

std::vector<std::string> ScreenPicture(const SimulatedPc& pc) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (int column = 1; column <= kColumns; ++column) line += Glyph(pc.CharAt(row, column));
    lines.push_back(line);
  }
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (int column = 1; column <= kColumns; ++column) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", pc.AttributeAt(row, column));
      line += hex;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ReadPicture(const std::string& fixture) {
  return testing::FixtureLines(fixture);
}

std::vector<int> ChangedOffsets(const Segment& before, const Segment& after) {
  std::vector<int> changed;
  for (int i = 0; i < static_cast<int>(before.size()); ++i) {
    if (before[i] != after[i]) changed.push_back(i);
  }
  return changed;
}

std::vector<Cell> ChangedCells(const Segment& before, const Segment& after) {
  // The set merges the two bytes of a cell, so offsets 164 and 165 both give (2, 3) once, and it
  // sorts the result.
  std::set<Cell> cells;
  for (const int offset : ChangedOffsets(before, after)) {
    cells.insert({offset / 2 / kColumns + 1, offset / 2 % kColumns + 1});
  }
  return {cells.begin(), cells.end()};
}

std::vector<Cell> OutlineCells(int top, int left, int bottom, int right) {
  // Corners are inserted by both loops, and a one-row outline inserts its cells twice; the set
  // keeps one of each.
  std::set<Cell> cells;
  for (int column = left; column <= right; ++column) {
    cells.insert({top, column});
    cells.insert({bottom, column});
  }
  for (int row = top; row <= bottom; ++row) {
    cells.insert({row, left});
    cells.insert({row, right});
  }
  return {cells.begin(), cells.end()};
}

std::vector<Cell> BlockCells(int top, int left, int bottom, int right) {
  std::vector<Cell> cells;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) cells.push_back({row, column});
  }
  return cells;
}

}  // namespace tolvar
