// Unicode simple case folding: the one character that stands for all the
// case forms of a letter ("É" and "é" fold to "é", "K", "k" and the Kelvin
// sign to "k"), built into the program as a compact table of runs.
#pragma once

namespace tolvar {

// The character itself when it has no other case, or when its folding is
// more than one character ("ß" stays "ß": it is not "ss" here).
char32_t FoldCase(char32_t c);

}  // namespace tolvar
