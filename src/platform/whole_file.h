// Writing a file whole or not at all. Each host folder defines it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// Puts `contents` in the file `path` names: they are written into a new
// file beside it, on disk before it takes that file's place, so a reader
// (even after a crash) finds the old file or the new one, never a part. On
// POSIX a link is followed to the file it names, and that file is
// replaced, but only where the system's rule for sticky directories lets
// this user follow it: a link in a sticky directory that anyone may write
// to, owned by neither the user nor the directory's owner, is refused, and
// what it names is left alone. On Windows a link named is replaced by the
// file. A device or pipe named there is written to as it
// stands, and so is the program's own standard output or error
// (/dev/stdout), after what went there. On failure nothing is left behind
// and the file named keeps what it held; the answer is the system's reason
// or the refusal. The path is spelled as the host setting that names it
// reads (bytes on POSIX, UTF-8 on Windows).
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view contents);

}  // namespace tolvar
