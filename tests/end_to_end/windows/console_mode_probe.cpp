// A helper for the Windows console scenarios: it runs a program in its own
// console with an empty pipe for standard input, waits until the scenario
// has seen the program take the console (a file appears), writes whether the
// console input still raises Ctrl-C as a signal, then closes the pipe, which
// ends the program's input, and ends with the program's exit code.
//
//   tolvar_console_probe GO-FILE ANSWER-FILE PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string line = std::string("\"") + argv[3] + "\"";
  for (int i = 4; i < argc; ++i) line += std::string(" ") + argv[i];
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherited, 0)) return 2;
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reading;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 2;
  }
  CloseHandle(reading);
  while (GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  const bool asked = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
  if (std::FILE* answer = std::fopen(argv[2], "w")) {
    if (asked) std::fprintf(answer, "processed=%d\n", (mode & ENABLE_PROCESSED_INPUT) ? 1 : 0);
    std::fclose(answer);
  }
  CloseHandle(writing);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 2;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
