#include "platform/posix/terminal_glyphs.h"

#include <string_view>

namespace tolvar {
namespace {

// Codes 0 to 31: the symbols the PC shows for control codes.
constexpr std::string_view kControlSymbols = " oo****.#o#o+dd*><|!PS_|^v><L-^v";
// Codes 128 to 255; '@' marks the codes drawn from the line-drawing set below.
constexpr std::string_view kHighCodes =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--?"
    "?!<>"                                              // 128-175
    "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@#####"  // 176-223
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";                 // 224-255
// Codes 176 to 218 in the DEC special graphics set: shades, then every
// single and double line as its single-line shape.
constexpr std::string_view kLineDrawing =
    "aaaxuuuk"   // 176-183
    "kuxkjjjk"   // 184-191
    "mvwtqntt"   // 192-199
    "mlvwtqnv"   // 200-207
    "vwwmmllnn"  // 208-216
    "jl";        // 217-218
static_assert(kHighCodes.size() == 128 && kLineDrawing.size() == 43);

}  // namespace

AsciiGlyph Cp437AsciiGlyph(std::uint8_t code) {
  if (code < kControlSymbols.size()) return {kControlSymbols[code], false};
  if (code == 127) return {'^', false};
  if (code < 128) return {static_cast<char>(code), false};
  const char high = kHighCodes[code - 128];
  if (high == '@') return {kLineDrawing[code - 176], true};
  return {high, false};
}

}  // namespace tolvar
