/*
 * Checks that a bare or quoted program name is taken off a wide command line and the rest comes
 * back as UTF-8.
 */
#include "platform/windows/command_line.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

// One space or tab after the name goes, then further spaces, but no further tabs.
TEST(WindowsCommandTail, IsTheLineAsTypedAfterTheProgramName) {
  const struct {
    const wchar_t* line;
    const char* tail;
  } cases[] = {
      {L"tolvar", ""},
      {L"tolvar.exe /F:REPORT.TXT", "/F:REPORT.TXT"},
      {L"tolvar   /F:A  /D:5  ", "/F:A  /D:5  "},
      {L"\"C:\\Program Files\\tolvar.exe\" /F:A", "/F:A"},
      {L"C:\\TOOLS\\TOLVAR.EXE\t/F:A", "/F:A"},
      {L"tolvar \t\t", "\t\t"},
      {L"tolvar\t\t", "\t"},
      {L"tolvar  \t/F:A", "\t/F:A"},
      {L"tolvar /F:A /R:copy \"a b.txt\" C:\\", "/F:A /R:copy \"a b.txt\" C:\\"},
      {L"tolvar /F:caf\u00E9", "/F:caf\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(TailOfCommandLine(c.line), c.tail) << c.tail;
}

}  // namespace
}  // namespace tolvar
