#include "platform/windows/command_interpreter.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(CommandInterpreter, IsKnownByItsProgramNameInAnyCaseAndUnderAnyPath) {
  const struct {
    const wchar_t* executable;
    bool interpreter;
  } cases[] = {
      {L"cmd.exe", true},
      {L"CMD.EXE", true},
      {L"C:\\Windows\\System32\\cmd.exe", true},
      {L"C:/windows/system32/Cmd.Exe", true},
      {L"powershell.exe", true},
      {L"C:\\Program Files\\PowerShell\\7\\pwsh.exe", true},
      {L"start.exe", false},
      {L"xcmd.exe", false},
      {L"C:\\cmd.exe\\tolvar.exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCommandInterpreter(c.executable), c.interpreter) << c.executable;
  }
}

// /C (or /R) ends cmd's switches and makes it end after the command; /K
// runs one and reads on, as does a cmd with neither.
TEST(CommandInterpreter, CmdEndsAfterItsCommandOnlyWhenStartedWithSlashC) {
  const struct {
    const wchar_t* line;
    bool ends;
  } cases[] = {
      {L"cmd", false},
      {L"cmd.exe /c tolvar /F:A", true},
      {L"\"C:\\windows\\system32\\cmd.exe\" /c tolvar", true},
      {L"C:\\windows\\system32\\CMD.EXE /C tolvar", true},
      {L"cmd /r tolvar", true},
      {L"cmd /ctolvar", true},
      {L"cmd /q /d /s /c \"tolvar /F:A\"", true},
      {L"cmd /v:on/c tolvar", true},
      {L"cmd /k tolvar", false},
      {L"cmd /k tolvar /c", false},
      {L"cmd /q", false},
      {L"cmd /e:on", false},
      {L"cmd tolvar /c", false},
      {L"cmd /", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EndsAfterItsCommand(L"cmd.exe", c.line), c.ends) << c.line;
}

// -Command, -File and their short forms, or a first word that is no
// parameter, make PowerShell end after them unless -NoExit came first.
TEST(CommandInterpreter, PowerShellEndsAfterACommandOrFileWithoutNoExit) {
  const struct {
    const wchar_t* line;
    bool ends;
  } cases[] = {
      {L"powershell", false},
      {L"powershell -NoLogo -NoProfile", false},
      {L"powershell -Command tolvar", true},
      {L"powershell -command \"tolvar /F:A\"", true},
      {L"powershell -c tolvar", true},
      {L"powershell /Command tolvar", true},
      {L"powershell -File wait.ps1", true},
      {L"powershell -f wait.ps1", true},
      {L"powershell -EncodedCommand ZQBjAGgAbwA=", true},
      {L"powershell -ec ZQBjAGgAbwA=", true},
      {L"powershell tolvar", true},
      {L"powershell -NoExit -Command tolvar", false},
      {L"powershell -noe -c tolvar", false},
      {L"powershell -no -c tolvar", true},
      {L"powershell -Command tolvar -NoExit", true},
      {L"powershell -ExecutionPolicy Bypass", false},
      {L"powershell -ex Bypass -File wait.ps1", true},
      {L"pwsh -WorkingDirectory C:\\ -NoLogo", false},
      {L"pwsh -wd \"C:\\My Files\"", false},
      {L"pwsh -Interactive", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsAfterItsCommand(L"powershell.exe", c.line), c.ends) << c.line;
  }
}

// Typed for only where the interpreter shares this console and reads on:
// one attached to another console, or whose command line cannot be read,
// gets the command run instead.
TEST(CommandInterpreter, ReadsTheConsoleAfterOnlyOnTheSameConsoleAndReadingOn) {
  const struct {
    ParentFacts parent;
    bool reads;
  } cases[] = {
      {{L"cmd.exe", true, L"cmd.exe"}, true},
      {{L"C:\\Windows\\System32\\cmd.exe", true, L"\"C:\\Windows\\System32\\cmd.exe\""}, true},
      {{L"cmd.exe", false, L"cmd.exe"}, false},
      {{L"powershell.exe", false, L"powershell.exe"}, false},
      {{L"cmd.exe", true, std::nullopt}, false},
      {{L"cmd.exe", true, L"cmd.exe /c tolvar /F:A"}, false},
      {{L"explorer.exe", true, L"explorer.exe"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadsTheConsoleAfter(c.parent), c.reads)
        << c.parent.executable << " " << c.parent.sharesThisConsole;
  }
}

}  // namespace
}  // namespace tolvar
