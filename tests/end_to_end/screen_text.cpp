/*
 * Walks captured rows glyph by glyph, counting one column for each UTF-8 sequence, so rows must
 * hold glyphs one cell wide. Columns expects text without escape sequences, while ColoursAt steps
 * over them and keeps the colours they set.
 */
#include "screen_text.h"

#include <cstdlib>
#include <vector>

namespace tolvar::testing {
namespace {

// The lead byte alone gives the length, so callers must stand on the start of a glyph: "╔" begins
// with 0xE2 and takes 3 bytes.
std::size_t GlyphLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

void ApplySgr(std::string_view parameters, CellColours& colours) {
  if (parameters.empty()) parameters = "0";
  std::vector<int> numbers;
  std::size_t start = 0;
  // With <=, an empty field after the last semicolon still counts: "31;" gives 31 and 0, which is
  // a reset.
  while (start <= parameters.size()) {
    const std::size_t end = parameters.find(';', start);
    const std::string part(parameters.substr(start, end - start));
    numbers.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) colours = CellColours{};
    if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) colours.foreground = n;
    if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 49) colours.background = n;
    // In 38;5;31 the skip keeps the 31 from being taken as a foreground.
    if (n == 38 || n == 48) i += 2;  // extended colours are not ours; skip their arguments
  }
}

}  // namespace

std::string Columns(const std::string& row, int first, int last) {
  std::string result;
  int column = 0;
  for (std::size_t at = 0; at < row.size();) {
    const std::size_t length = GlyphLength(static_cast<unsigned char>(row[at]));
    ++column;
    if (column >= first && column <= last) result += row.substr(at, length);
    at += length;
  }
  return result;
}

std::string Repeated(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

CellColours ColoursAt(const std::string& colouredRow, int column) {
  CellColours colours;
  int at = 0;
  for (std::size_t i = 0; i < colouredRow.size();) {
    if (colouredRow[i] == '\x1b' && i + 1 < colouredRow.size() && colouredRow[i + 1] == '[') {
      const std::size_t end = colouredRow.find_first_of("ABCDEFGHJKSTfmhlr", i + 2);
      if (end == std::string::npos) break;
      if (colouredRow[end] == 'm')
        ApplySgr(std::string_view(colouredRow).substr(i + 2, end - i - 2), colours);
      i = end + 1;
      continue;
    }
    // Returns before stepping over the glyph, so just the sequences ahead of the cell count.
    if (++at == column) return colours;
    i += GlyphLength(static_cast<unsigned char>(colouredRow[i]));
  }
  // The capture leaves out the blanks that end a row, but not the colours
  // set before them.
  return colours;
}

}  // namespace tolvar::testing
