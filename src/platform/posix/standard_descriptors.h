// The three standard descriptors as the program found them.
#pragma once

namespace tolvar {

// Opens /dev/null on each of standard input, output and error that was
// closed when the program started, before the program opens anything of its
// own: a pipe or the terminal would otherwise take that number, and the
// program would write its lines into its own pipe and read them back as
// keys. A closed input then ends as an empty one does; closed output and
// errors are lost, as they would have been.
void OpenClosedStandardDescriptors();

}  // namespace tolvar
