// A helper for the Windows console scenarios, run at cmd's prompt:
//
//   tolvar_console_buffer tall ROWS    makes the console's buffer ROWS rows
//                                      tall, its window as it was: a console
//                                      with scroll-back
//   tolvar_console_buffer show FILE    writes where the window lies in the
//                                      buffer ("window=TOP") and then the
//                                      buffer's first 40 rows, one a line,
//                                      in UTF-8, blanks at their ends left out
//
// Wine's console on a terminal does not redraw a view that moved over a
// taller buffer, so the scenarios read the buffer itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr SHORT kRowsShown = 40;

std::string Utf8Of(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info)) return 2;
  if (std::string(argv[1]) == "tall") {
    const COORD size{info.dwSize.X, static_cast<SHORT>(std::atoi(argv[2]))};
    return SetConsoleScreenBufferSize(output, size) ? 0 : 1;
  }
  std::FILE* file = std::fopen(argv[2], "w");
  if (file == nullptr) return 2;
  std::fprintf(file, "window=%d\n", info.srWindow.Top);
  for (SHORT row = 0; row < kRowsShown && row < info.dwSize.Y; ++row) {
    std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(text.size()), {0, row},
                                &read);
    text.resize(read);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\0')) text.pop_back();
    std::fprintf(file, "%s\n", Utf8Of(text).c_str());
  }
  std::fclose(file);
  return 0;
}
