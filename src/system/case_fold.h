// Unicode simple case folding: the one character that stands for all the
// case forms of a letter ("É" and "é" fold to "é", "K", "k" and the Kelvin
// sign to "k"), built into the program as a compact table of runs.
#pragma once

namespace tolvar {

// Beyond ASCII: the search of the table of runs.
char32_t FoldCaseBeyondAscii(char32_t c);

// The character itself when it has no other case, or when its folding is
// more than one character ("ß" stays "ß": it is not "ss" here). Inline, and
// a comparison for ASCII: a directory's reading folds every byte of every
// name it matches.
inline char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return FoldCaseBeyondAscii(c);
}

}  // namespace tolvar
