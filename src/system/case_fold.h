// Unicode simple case folding: the one character that stands for all the
// case forms of a letter ("É" and "é" fold to "é", "K", "k" and the Kelvin
// sign to "k"), built into the program as a compact table of runs.
#pragma once

namespace tolvar {

// Beyond ASCII: the search of the table of runs.
char32_t FoldCaseBeyondAscii(char32_t c);

// A to Z as a to z, every other value as itself: the folding of ASCII,
// and all the folding a name read byte by byte gets. Inline, and a
// comparison: a directory's reading folds every byte of every name it
// matches.
constexpr char32_t FoldAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The character itself when it has no other case, or when its folding is
// more than one character ("ß" stays "ß": it is not "ss" here).
inline char32_t FoldCase(char32_t c) { return c < 0x80 ? FoldAscii(c) : FoldCaseBeyondAscii(c); }

}  // namespace tolvar
