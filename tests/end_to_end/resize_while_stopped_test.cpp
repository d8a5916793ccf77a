// The real program in tmux, stopped with Ctrl-Z, the terminal resized while
// it is stopped, then brought back with fg: a stopped program gets no word
// of the resize, so it must take the terminal's size afresh when it is
// continued and place its window for that size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_probe.h"
#include "program_in_terminal.h"
#include "screen_text.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

// A captured row without the blanks at its end, which tmux may leave out.
std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

class ResizedWhileStopped : public ProgramInTerminal {};

TEST_F(ResizedWhileStopped, AfterFgTheWindowIsPlacedForTheNewSize) {
  struct Case {
    const char* name;
    int columns;
    int rows;
  };
  // From 80 x 25, the window's rows 7 to 17 on the terminal's rows 7 to 17.
  const Case cases[] = {
      {"taller", 80, 40},
      {"narrower", 60, 25},
  };
  // The keys are not the program's input, so Ctrl-Z keeps its signal; the
  // pipe is held open by the shell, so the input never ends.
  tmux_.Run("mkfifo in && exec 3<>in");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmux_.Resize(80, 25);
    ClearScreen();
    tmux_.Run("$t /F:NEVER.TXT /D:30 <in");
    WaitUntilPaused();
    const std::vector<std::string> before = tmux_.Rows();
    ASSERT_NE(before[6].find("Tolvar 1.0"), std::string::npos) << tmux_.Screen();

    tmux_.Press("C-z");
    ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
    tmux_.Resize(c.columns, c.rows);
    // The prompt on the terminal's last row, where fg's line scrolls it:
    // the window's 25 rows must end on the last row of the new size.
    tmux_.Run("printf '\\033[" + std::to_string(c.rows) + R"(;1H'; fg; echo "fg-exit=$?")");
    const int title = c.rows - 25 + 7;
    // Each row of the window as it was before the stop, clipped at the new
    // last column and not wrapped onto the next row.
    const auto placed = [&](const std::vector<std::string>& rows) {
      if (static_cast<int>(rows.size()) != c.rows) return false;
      for (int row = 7; row <= 17; ++row) {
        if (Trimmed(Columns(rows[title + row - 7 - 1], 1, c.columns)) !=
            Trimmed(Columns(before[row - 1], 1, c.columns))) {
          return false;
        }
      }
      return true;
    };
    EXPECT_TRUE(tmux_.WaitForRows(placed)) << tmux_.Screen();
    // Back in its pause, the window still where it was painted.
    WaitUntilPaused();
    EXPECT_TRUE(placed(tmux_.Rows())) << tmux_.Screen();
    tmux_.Press("C-c");  // a signal too, here: 128 + SIGINT
    ASSERT_TRUE(tmux_.WaitForText("fg-exit=130")) << tmux_.Screen();
  }
}

}  // namespace
}  // namespace tolvar::testing
