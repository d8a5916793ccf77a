#include "platform/windows/command_interpreter.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <vector>

#include "platform/windows/command_line.h"

namespace tolvar {
namespace {

constexpr std::wstring_view kCmd = L"cmd.exe";
constexpr std::wstring_view kInterpreters[] = {kCmd, L"powershell.exe", L"pwsh.exe"};

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

std::wstring_view NameOf(std::wstring_view executable) {
  const std::size_t slash = executable.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? executable : executable.substr(slash + 1);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// cmd reads its switches up to the first /C (or its old name /R), after
// which all is the command, or /K, which runs one and then reads on. A word
// that is no switch ends them, and cmd reads at its prompt.
bool CmdEndsAfterItsCommand(std::wstring_view arguments) {
  std::size_t at = 0;
  for (;;) {
    while (at < arguments.size() && IsBlank(arguments[at])) ++at;
    if (at + 1 >= arguments.size() || arguments[at] != L'/') return false;
    const wchar_t letter = static_cast<wchar_t>(std::towlower(arguments[at + 1]));
    if (letter == L'c' || letter == L'r') return true;
    if (letter == L'k') return false;
    // Another switch (/Q, /D, /S, /V:ON...): up to the next blank or slash.
    for (++at; at < arguments.size() && !IsBlank(arguments[at]) && arguments[at] != L'/';) ++at;
  }
}

// The words of a PowerShell command line, as its run-time splits them:
// blanks separate them, double quotes keep blanks inside one.
std::vector<std::wstring> WordsOf(std::wstring_view arguments) {
  std::vector<std::wstring> words;
  std::wstring word;
  bool quoted = false;
  bool inWord = false;
  for (const wchar_t c : arguments) {
    if (c == L'"') {
      quoted = !quoted;
      inWord = true;
    } else if (IsBlank(c) && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

enum class Effect { kRunsCommand, kNoExit, kTakesValue };

// PowerShell takes any start of a parameter's name that is long enough;
// the first entry a word starts fits. What is not here changes nothing.
struct Parameter {
  std::wstring_view name;
  std::size_t shortest;
  Effect effect;
};
constexpr Parameter kPowerShellParameters[] = {
    {L"command", 1, Effect::kRunsCommand},
    {L"cwa", 3, Effect::kRunsCommand},  // pwsh's -CommandWithArgs
    {L"file", 1, Effect::kRunsCommand},
    {L"encodedcommand", 1, Effect::kRunsCommand},
    {L"ec", 2, Effect::kRunsCommand},
    {L"noexit", 3, Effect::kNoExit},
    {L"executionpolicy", 2, Effect::kTakesValue},
    {L"ep", 2, Effect::kTakesValue},
    {L"windowstyle", 1, Effect::kTakesValue},
    {L"workingdirectory", 2, Effect::kTakesValue},
    {L"wd", 2, Effect::kTakesValue},
    {L"version", 1, Effect::kTakesValue},
    {L"inputformat", 3, Effect::kTakesValue},
    {L"if", 2, Effect::kTakesValue},
    {L"outputformat", 1, Effect::kTakesValue},
    {L"of", 2, Effect::kTakesValue},
    {L"psconsolefile", 2, Effect::kTakesValue},
    {L"configurationname", 4, Effect::kTakesValue},
    {L"custompipename", 2, Effect::kTakesValue},
    {L"settingsfile", 2, Effect::kTakesValue},
};

const Parameter* ParameterOf(std::wstring_view word) {
  std::wstring name(word);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  for (const Parameter& parameter : kPowerShellParameters) {
    if (name.size() >= parameter.shortest && parameter.name.starts_with(name)) return &parameter;
  }
  return nullptr;
}

// -Command and -File take the rest of the line, and a first word that is
// no parameter is one of them; -NoExit before them keeps PowerShell at its
// prompt afterwards.
bool PowerShellEndsAfterItsCommand(std::wstring_view arguments) {
  const std::vector<std::wstring> words = WordsOf(arguments);
  bool noExit = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::wstring& word = words[i];
    if (word.empty() || (word[0] != L'-' && word[0] != L'/')) return !noExit;
    const Parameter* parameter = ParameterOf(std::wstring_view(word).substr(1));
    if (parameter == nullptr) continue;
    if (parameter->effect == Effect::kRunsCommand) return !noExit;
    if (parameter->effect == Effect::kNoExit) noExit = true;
    if (parameter->effect == Effect::kTakesValue) ++i;
  }
  return false;
}

}  // namespace

bool IsCommandInterpreter(std::wstring_view executable) {
  const std::wstring_view name = NameOf(executable);
  return std::any_of(std::begin(kInterpreters), std::end(kInterpreters),
                     [&](std::wstring_view known) { return SameNameIgnoringCase(name, known); });
}

bool EndsAfterItsCommand(std::wstring_view executable, std::wstring_view commandLine) {
  const std::wstring_view arguments = commandLine.substr(EndOfProgramName(commandLine));
  if (SameNameIgnoringCase(NameOf(executable), kCmd)) return CmdEndsAfterItsCommand(arguments);
  return PowerShellEndsAfterItsCommand(arguments);
}

bool ReadsTheConsoleAfter(const ParentFacts& parent) {
  if (!IsCommandInterpreter(parent.executable) || !parent.sharesThisConsole) return false;
  return parent.commandLine && !EndsAfterItsCommand(parent.executable, *parent.commandLine);
}

}  // namespace tolvar
