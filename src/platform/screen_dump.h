// The final screen as text, for logs and tests: 25 lines of glyphs (UTF-8),
// then 25 lines of attributes, two upper-case hexadecimal digits a cell.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/screen_image.h"

namespace tolvar {

inline constexpr char kScreenDumpSetting[] = "TOLVAR_SCREEN_DUMP";

std::string ScreenDumpText(const ScreenImage& image);

// Writes the dump to the file the host setting TOLVAR_SCREEN_DUMP names, if
// it names one, whole or not at all; a dump that cannot be written is told
// on standard error and the run ends as it would have. Called at the
// program's end, before its command runs, so the command finds the dump
// written.
void WriteAskedScreenDump(Platform& host, const ScreenImage& image);

}  // namespace tolvar
