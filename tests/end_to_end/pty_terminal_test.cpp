// The real program on a pseudo-terminal of the test's own: a cursor report
// that comes late or never, a locale that is not UTF-8, a terminal that
// cannot address the cursor, a stop and continue with the terminal's
// picture changed meanwhile, and the screen as a second terminal emulator
// (python3-pyte) shows it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pty_session.h"
#include "screen_text.h"
#include "support/fixture_lines.h"
#include "support/temporary_directory.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCursorQuestion = "\x1b[6n";
// Starts the program through a shell that writes its process id into "pid".
constexpr const char* kWritingPid = R"(sh -c 'echo $$ >pid; exec "$0" "$@"' "$t")";

class ProgramOnPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary directory"; }

  void Touch(const std::string& name) { std::ofstream(fs::path(dir_) / name) << "x"; }

  // The program in the test's directory, then its exit status and, in hex,
  // whatever it left in the terminal's input for the next reader.
  // `program` starts it: the program itself, or a shell that first writes
  // its process id (kWritingPid).
  std::string Command(const std::string& tail, const std::string& program = "\"$t\"") {
    return "cd " + ShellQuoted(dir_) + " && " + program + " " + tail +
           "; echo \"exit=$?\"; stty -icanon -echo min 0 time 5;"
           " echo \"left=[$(dd bs=256 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n')]\"";
  }

  // The process id a test's shell wrote into "pid"; 0 while there is none.
  int ReadPid() {
    for (int i = 0; i < 250; ++i, std::this_thread::sleep_for(20ms)) {
      std::ifstream in(fs::path(dir_) / "pid");
      int pid = 0;
      if (in >> pid) return pid;
    }
    return 0;
  }

  TemporaryDirectory temporary_{"tolvar-pty"};
  const std::string dir_ = temporary_.Path();
};

std::string Between(const std::string& text, std::string_view open, std::string_view close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return "(none)";
  const std::size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

TEST_F(ProgramOnPty, ALateCursorReportIsNoKeyAndNeverReachesTheShell) {
  Touch("here.txt");
  struct Case {
    const char* name;
    std::string tail;
    std::string typedFirst;  // typed before the answer comes
    std::chrono::milliseconds late;
    const char* fileLater;  // created 2.5 s after the start
    int level;
    const char* left;
  };
  const Case cases[] = {
      {"an empty tail", "", "ab", 500ms, nullptr, 0, "6162"},
      {"found at once, answer after the end", "/F:here.txt", "", 1500ms, nullptr, 3, ""},
      // A slow link: the end waits for it longer than the start does.
      {"found at once, answer 3.5 s late", "/F:here.txt", "", 3500ms, nullptr, 3, ""},
      {"during the wait", "/F:later.txt /D:1", "", 500ms, "later.txt", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession pty(Command(c.tail));
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send(c.typedFirst);
    pty.ReadFor(c.late);
    pty.Send("\x1b[5;1R");
    if (c.fileLater != nullptr) {
      pty.ReadFor(2000ms);
      Touch(c.fileLater);
    }
    ASSERT_TRUE(pty.ReadUntil("left=[", 20s)) << pty.Output();
    pty.WaitForExit();
    EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), std::to_string(c.level));
    EXPECT_EQ(Between(pty.Output(), "left=[", "]"), c.left);
    fs::remove(fs::path(dir_) / "later.txt");
  }
}

// The start goes on after a moment; the end of a run shorter than the late
// answer's wait waits for it until five seconds after the question.
TEST_F(ProgramOnPty, ATerminalThatNeverAnswersCostsOnlyAMoment) {
  using Clock = std::chrono::steady_clock;
  PtySession pty(Command(""));
  ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
  const Clock::time_point asked = Clock::now();
  const std::size_t askedAt = pty.Output().find(kCursorQuestion) + kCursorQuestion.size();
  while (pty.Output().size() == askedAt) pty.ReadFor(10ms);
  const Clock::duration start = Clock::now() - asked;
  EXPECT_GE(start, 150ms);
  EXPECT_LT(start, 1500ms);
  ASSERT_TRUE(pty.ReadUntil("left=[", 20s)) << pty.Output();
  EXPECT_GE(Clock::now() - asked, 4800ms);
  EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), "0");
  EXPECT_EQ(Between(pty.Output(), "left=[", "]"), "");
}

// A terminal of 120 rows answers with three-digit numbers: the screen is the
// 25 rows ending at the cursor's row 110, the window's top on row 92.
TEST_F(ProgramOnPty, AReportWithThreeDigitsPlacesTheScreenOnATallTerminal) {
  PtySession pty("exec \"$t\" /F:REPORT.TXT /D:1", {}, 120);
  ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
  pty.Send("\x1b[110;1R");
  ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  const PyteScreen screen = RenderWithPyte(pty.Output(), true, 120);
  ASSERT_EQ(screen.rows.size(), 120u) << "pyte did not run";
  EXPECT_EQ(Columns(screen.rows[91], 8, 21), "╔═╡Tolvar 1.0╞");
}

TEST_F(ProgramOnPty, AKeyBeyondAsciiIsTakenWholeAndNoHalfOfItReachesTheShell) {
  struct Case {
    const char* name;
    const char* locale;
    std::string typed;
    const char* left;  // in hex
  };
  const Case cases[] = {
      {"e acute", "LANG=C.UTF-8", "\xc3\xa9", ""},
      {"euro sign, then a letter", "LANG=C.UTF-8", "\xe2\x82\xacx", "78"},
      {"an emoji", "LANG=C.UTF-8", "\xf0\x9f\x98\x80", ""},
      // One byte is one character there: the next byte stays for the shell.
      {"a Latin-1 e acute", "LANG=en_US.ISO-8859-1", "\xe9x", "78"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession pty(Command("/F:NEVER.TXT /D:30"), {c.locale});
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send("\x1b[5;1R");
    ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    pty.ReadFor(300ms);
    pty.Send(c.typed);
    ASSERT_TRUE(pty.ReadUntil("left=[", 10s)) << pty.Output();
    pty.WaitForExit();
    EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), "1");
    EXPECT_EQ(Between(pty.Output(), "left=[", "]"), c.left);
  }
}

// Pyte's screen, rows first..last (1-based), with the box-drawing double
// lines as the single lines of the terminal's line-drawing set.
std::vector<std::string> RowsOf(const PyteScreen& screen, int first, int last) {
  return {screen.rows.begin() + first - 1, screen.rows.begin() + last};
}

// The date and time change from run to run; their digits are masked.
std::vector<std::string> MaskDigits(std::vector<std::string> rows, int row) {
  for (char& c : rows[row - 1]) {
    if (std::isdigit(static_cast<unsigned char>(c))) c = '9';
  }
  return rows;
}

std::string SingleLined(std::string text) {
  const std::pair<std::string, std::string> singles[] = {{"╔", "┌"}, {"╗", "┐"}, {"╚", "└"},
                                                         {"╝", "┘"}, {"═", "─"}, {"║", "│"},
                                                         {"╡", "┤"}, {"╞", "├"}};
  for (const auto& [from, to] : singles) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), to);
  }
  return text;
}

// Runs the program until its wait has begun, then ends it with SIGTERM.
PyteScreen WaitingScreen(PtySession& pty, bool utf8 = true) {
  EXPECT_TRUE(pty.ReadUntil(kCursorQuestion));
  pty.Send("\x1b[1;1R");
  EXPECT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  return RenderWithPyte(pty.Output(), utf8);
}

TEST_F(ProgramOnPty, APyteTerminalShowsTheWaitingScreenAsTheFixtureHasIt) {
  PtySession pty("exec \"$t\" /F:REPORT.TXT /D:1");
  const PyteScreen screen = WaitingScreen(pty);
  ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
  EXPECT_EQ(MaskDigits(screen.rows, 9), MaskDigits(FixtureLines("terminal_waiting_screen.txt"), 9));
  // Ended from outside, the cursor is left on the row below the window.
  EXPECT_EQ(screen.cursorRow, 19);
  EXPECT_EQ(screen.cursorColumn, 1);
}

// The end of the input is told on the row below the window, which keeps
// every cell, and the cursor is left below the line.
TEST_F(ProgramOnPty, APyteTerminalShowsTheEndOfTheInputToldBelowTheWindow) {
  PtySession pty("exec \"$t\" /F:REPORT.TXT /D:1 </dev/null 2>&1");
  ASSERT_EQ(pty.WaitForExit(), 0);
  const PyteScreen screen = RenderWithPyte(pty.Output());
  ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
  const std::vector<std::string> expected =
      MaskDigits(FixtureLines("terminal_waiting_screen.txt"), 9);
  const PyteScreen masked{MaskDigits(screen.rows, 9), 0, 0};
  EXPECT_EQ(RowsOf(masked, 7, 18), std::vector(expected.begin() + 6, expected.begin() + 18));
  const std::string told =
      "tolvar: standard input ended the wait (level 0); to wait without keys, give 0>/dev/null";
  EXPECT_EQ(screen.rows[18] + screen.rows[19].substr(0, told.size() - 80), told);
  EXPECT_EQ(screen.cursorRow, 21);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST_F(ProgramOnPty, OutsideAUtf8LocaleNoByteAbove127IsSentAndTheFrameIsLineDrawn) {
  for (const char* locale : {"LANG=C", "LANG=en_US.ISO-8859-1", "LC_ALL=POSIX"}) {
    SCOPED_TRACE(locale);
    PtySession pty("exec \"$t\" /F:REPORT.TXT /D:1", {locale});
    const PyteScreen screen = WaitingScreen(pty, false);
    const std::string& output = pty.Output();
    EXPECT_TRUE(std::none_of(output.begin(), output.end(),
                             [](char c) { return static_cast<unsigned char>(c) > 127; }));
    EXPECT_NE(output.find("\x1b(0"), std::string::npos);
    ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
    std::vector<std::string> expected = MaskDigits(FixtureLines("terminal_waiting_screen.txt"), 9);
    for (std::string& row : expected) row = SingleLined(row);
    const PyteScreen masked{MaskDigits(screen.rows, 9), 0, 0};
    EXPECT_EQ(RowsOf(masked, 7, 18), std::vector(expected.begin() + 6, expected.begin() + 18));
  }
  // LC_ALL wins over LANG.
  PtySession pty("exec \"$t\"", {"LANG=C", "LC_ALL=C.UTF-8"});
  ASSERT_EQ(pty.WaitForExit(), 0);
  EXPECT_NE(pty.Output().find("╔"), std::string::npos);
}

TEST_F(ProgramOnPty, ADumbTerminalIsNoTerminalAndTheLevelStaysRight) {
  Touch("here.txt");
  for (const char* term : {"TERM=dumb", "TERM="}) {
    for (const auto& [tail, level] : {std::pair{"", 0}, std::pair{"/F:here.txt", 3}}) {
      SCOPED_TRACE(std::string(term) + " " + tail);
      PtySession pty("cd " + ShellQuoted(dir_) + " && exec \"$t\" " + tail, {term});
      EXPECT_EQ(pty.WaitForExit(), level);
      EXPECT_EQ(pty.Output().find('\x1b'), std::string::npos) << pty.Output();
    }
  }
}

// Such a terminal still gives keys: one ends the wait, unechoed, and the
// error stop's prompt waits for one; still no byte of a terminal code.
TEST_F(ProgramOnPty, ADumbTerminalStillGivesKeys) {
  for (const char* term : {"TERM=dumb", "TERM="}) {
    SCOPED_TRACE(term);
    PtySession waiting("cd " + ShellQuoted(dir_) + " && exec \"$t\" /F:NEVER.TXT /D:1", {term});
    waiting.ReadFor(1500ms);  // nothing is shown; the window lives only in the dump
    waiting.Send("q");
    EXPECT_EQ(waiting.WaitForExit(), 1);
    EXPECT_EQ(waiting.Output().find('q'), std::string::npos) << waiting.Output();
    EXPECT_EQ(waiting.Output().find('\x1b'), std::string::npos) << waiting.Output();

    PtySession failing("exec \"$t\" /F:NEVER.TXT /D:99999", {term});
    ASSERT_TRUE(failing.ReadUntil("Hit any key to return to system")) << failing.Output();
    failing.ReadFor(1500ms);
    EXPECT_FALSE(failing.WaitForExit(200ms)) << "the prompt did not wait";
    failing.Send("x");
    EXPECT_EQ(failing.WaitForExit(), 255);
    EXPECT_EQ(failing.Output().find('\x1b'), std::string::npos) << failing.Output();
  }
}

int RowHolding(const std::vector<std::string>& rows, std::string_view text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

int CountOf(const std::vector<std::string>& rows, std::string_view text) {
  int count = 0;
  for (const std::string& row : rows) count += row.find(text) != std::string::npos ? 1 : 0;
  return count;
}

// Stopped (SIGSTOP, so the program has no say), the "shell" writes lines
// into the terminal's picture, the program is continued and told where the
// cursor is now: its window shows once, under those lines.
TEST_F(ProgramOnPty, ContinuedItPlacesTheWindowBelowWhatTheShellWrote) {
  struct Case {
    const char* name;
    int rows;
    int shellLines;   // written below the stopped window, scrolling when they must
    int titleRow;     // where the continued window's top frame shows
    int lastLineRow;  // where the shell's last line shows
  };
  const Case cases[] = {
      // The cursor ends on the last row: the view scrolls until it is on row 6.
      {"a scrolled screen", 25, 30, 7, 5},
      // Two lines below the window: the cursor on row 21, 15 lines of scroll.
      {"two lines", 25, 2, 7, 5},
      // Room below on a tall terminal: nothing scrolls, the screen moves down.
      {"a tall terminal", 50, 2, 22, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession pty("exec \"$t\" /F:NEVER.TXT /D:30", {}, c.rows);
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send("\x1b[1;1R");
    ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    pty.ReadFor(300ms);
    kill(pty.Pid(), SIGSTOP);
    pty.ReadFor(200ms);
    // What the shell writes while the program is stopped, at the row below
    // the window where a stop leaves the cursor.
    std::string shell = "\x1b[19;1H";
    for (int line = 1; line <= c.shellLines; ++line) {
      shell += "shell-line-" + std::to_string(line) + "\r\n";
    }
    const std::string stopped = pty.Output() + shell;
    const PyteScreen beforeContinue = RenderWithPyte(stopped, true, c.rows);
    ASSERT_EQ(beforeContinue.rows.size(), static_cast<std::size_t>(c.rows)) << "pyte did not run";
    const std::size_t continuedAt = pty.Output().size();
    kill(pty.Pid(), SIGCONT);
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion)) << "the cursor is not asked for again";
    pty.Send("\x1b[" + std::to_string(beforeContinue.cursorRow) + ";1R");
    ASSERT_TRUE(pty.ReadUntil("Tolvar 1.0")) << pty.Output();
    pty.ReadFor(500ms);
    kill(pty.Pid(), SIGTERM);
    EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
    const PyteScreen screen =
        RenderWithPyte(stopped + pty.Output().substr(continuedAt), true, c.rows);
    ASSERT_EQ(screen.rows.size(), static_cast<std::size_t>(c.rows));
    const std::string lastLine = "shell-line-" + std::to_string(c.shellLines);
    EXPECT_EQ(RowHolding(screen.rows, lastLine), c.lastLineRow);
    // The lowest title is the continued window's; on 25 rows the stopped
    // one has scrolled away.
    int lowestTitle = 0;
    for (int row = 1; row <= c.rows; ++row) {
      if (screen.rows[row - 1].find("Tolvar 1.0") != std::string::npos) lowestTitle = row;
    }
    EXPECT_EQ(lowestTitle, c.titleRow);
    if (c.rows == 25) {
      EXPECT_EQ(CountOf(screen.rows, "Tolvar 1.0"), 1);
    }
    EXPECT_EQ(Columns(screen.rows[c.titleRow + 3], 22, 56), "Testing every 30 seconds for file -");
    // Ended by a signal, the cursor is left below the continued window.
    EXPECT_EQ(screen.cursorRow, c.titleRow + 12);
  }
}

// The error stop's prompt throws away keys typed before it: one typed
// before the cursor answer (kept by the program) or after it (still in the
// terminal's queue) does not answer it; a key pressed later does.
TEST_F(ProgramOnPty, AKeyTypedBeforeTheErrorPromptDoesNotAnswerIt) {
  for (const bool beforeTheAnswer : {true, false}) {
    SCOPED_TRACE(beforeTheAnswer ? "typed before the answer" : "typed after the answer");
    PtySession pty("exec \"$t\" /F:NEVER.TXT /D:99999");
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    if (beforeTheAnswer) pty.Send("x");
    pty.Send("\x1b[1;1R");
    if (!beforeTheAnswer) pty.Send("x");
    // The prompt's cells keep the colours they land on, so its text comes in pieces.
    ASSERT_TRUE(pty.ReadUntil("to return to system")) << pty.Output();
    pty.ReadFor(1000ms);
    EXPECT_FALSE(pty.WaitForExit(200ms)) << "an early key answered the prompt";
    pty.Send("y");
    EXPECT_EQ(pty.WaitForExit(), 255);
  }
}

// Ended by a signal, the cursor goes to the row below the window (its
// shadow is on row 18): on a terminal of 19 rows that is the last row and
// nothing scrolls; on one of 18 the view scrolls up a line to make it.
TEST_F(ProgramOnPty, AfterASignalTheCursorIsBelowTheWindowScrollingOnlyWhenThereIsNoRow) {
  struct Case {
    int rows;
    int titleRow;
    int cursorRow;
  };
  for (const Case& c : {Case{19, 7, 19}, Case{18, 6, 18}}) {
    SCOPED_TRACE(c.rows);
    PtySession pty("exec \"$t\" /F:REPORT.TXT /D:1", {}, c.rows);
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send("\x1b[1;1R");
    ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    pty.ReadFor(300ms);
    kill(pty.Pid(), SIGTERM);
    EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
    const PyteScreen screen = RenderWithPyte(pty.Output(), true, c.rows);
    ASSERT_EQ(screen.rows.size(), static_cast<std::size_t>(c.rows)) << "pyte did not run";
    EXPECT_EQ(RowHolding(screen.rows, "Tolvar 1.0"), c.titleRow);
    EXPECT_EQ(screen.cursorRow, c.cursorRow);
    EXPECT_EQ(screen.cursorColumn, 1);
  }
}

// The start's question went unanswered; its late answer comes after the
// continue's question, first: the terminal answers in order, so the second
// answer is where the cursor is now.
TEST_F(ProgramOnPty, ContinuedTheStartsLateAnswerIsNotTakenForTheContinuesAnswer) {
  PtySession pty("exec \"$t\" /F:NEVER.TXT /D:30");
  ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
  ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGSTOP);
  pty.ReadFor(200ms);
  const std::string stopped = pty.Output() + "\x1b[25;1Hshell-prompt";
  const std::size_t continuedAt = pty.Output().size();
  kill(pty.Pid(), SIGCONT);
  for (int i = 0; i < 500 && pty.Output().find(kCursorQuestion, continuedAt) == std::string::npos;
       ++i) {
    pty.ReadFor(10ms);
  }
  ASSERT_NE(pty.Output().find(kCursorQuestion, continuedAt), std::string::npos);
  pty.Send("\x1b[3;1R\x1b[25;1R");
  ASSERT_TRUE(pty.ReadUntil("Tolvar 1.0")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  const PyteScreen screen = RenderWithPyte(stopped + pty.Output().substr(continuedAt));
  ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
  EXPECT_EQ(RowHolding(screen.rows, "shell-prompt"), 6);
  EXPECT_EQ(CountOf(screen.rows, "Tolvar 1.0"), 1);
}

// A continue's question unanswered: the shell's prompt is taken to be on
// the last row, so the window still shows below what the shell wrote.
TEST_F(ProgramOnPty, ContinuedWithNoAnswerTheWindowGoesBelowTheLastRow) {
  PtySession pty("exec \"$t\" /F:NEVER.TXT /D:30");
  ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
  pty.Send("\x1b[1;1R");
  ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGSTOP);
  pty.ReadFor(200ms);
  const std::string stopped = pty.Output() + "\x1b[25;1Hshell-prompt";
  const std::size_t continuedAt = pty.Output().size();
  kill(pty.Pid(), SIGCONT);
  ASSERT_TRUE(pty.ReadUntil("Tolvar 1.0")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  const PyteScreen screen = RenderWithPyte(stopped + pty.Output().substr(continuedAt));
  ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
  EXPECT_EQ(RowHolding(screen.rows, "shell-prompt"), 6);
  EXPECT_EQ(RowHolding(screen.rows, "Tolvar 1.0"), 7);
  EXPECT_EQ(CountOf(screen.rows, "Tolvar 1.0"), 1);
}

// SIGTERM or SIGHUP while the start's question is on its way over a slow
// link: the answer comes after the signal, and the program ends only once it
// has taken it, so the shell never gets it; keys typed meanwhile are the
// shell's.
TEST_F(ProgramOnPty, ASignalDuringTheCursorQuestionLeavesTheLateAnswerToNobody) {
  for (const int signalNumber : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    PtySession pty(Command("/F:NEVER.TXT /D:1", kWritingPid));
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    const int pid = ReadPid();
    ASSERT_GT(pid, 0);
    kill(pid, signalNumber);
    pty.ReadFor(50ms);  // the link's delay
    pty.Send("ab\x1b[5;1R");
    ASSERT_TRUE(pty.ReadUntil("left=[", 20s)) << pty.Output();
    pty.WaitForExit();
    EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), std::to_string(128 + signalNumber));
    EXPECT_EQ(Between(pty.Output(), "left=[", "]"), "6162");
    fs::remove(fs::path(dir_) / "pid");
  }
}

// The start's late answer came during the wait and the key decoder took it:
// the end does not wait for it again, and the continue's question takes
// its own answer, not that one's place.
TEST_F(ProgramOnPty, AnAnswerTheDecoderTookIsNeitherAwaitedAgainNorTakenForALaterOne) {
  {
    PtySession pty(Command("/F:later.txt /D:1"));
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    pty.Send("\x1b[5;1R");
    pty.ReadFor(300ms);
    Touch("later.txt");
    // Awaited again, it would hold the end until five seconds after the question.
    ASSERT_TRUE(pty.ReadUntil("left=[", 2500ms)) << pty.Output();
    EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), "3");
    EXPECT_EQ(Between(pty.Output(), "left=[", "]"), "");
  }
  PtySession pty("exec \"$t\" /F:NEVER.TXT /D:30");
  ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
  ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  pty.Send("\x1b[20;1R");
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGSTOP);
  pty.ReadFor(200ms);
  const std::string stopped = pty.Output() + "\x1b[3;1Hshell-prompt";
  const std::size_t continuedAt = pty.Output().size();
  kill(pty.Pid(), SIGCONT);
  for (int i = 0; i < 500 && pty.Output().find(kCursorQuestion, continuedAt) == std::string::npos;
       ++i) {
    pty.ReadFor(10ms);
  }
  pty.Send("\x1b[3;13R");
  ASSERT_TRUE(pty.ReadUntil("Tolvar 1.0")) << pty.Output();
  pty.ReadFor(300ms);
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  // Taken for no answer, the prompt would be on the last row and scrolled up to row 6.
  const PyteScreen screen = RenderWithPyte(stopped + pty.Output().substr(continuedAt));
  ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
  EXPECT_EQ(RowHolding(screen.rows, "shell-prompt"), 3);
  EXPECT_EQ(CountOf(screen.rows, "Tolvar 1.0"), 1);
}

}  // namespace
}  // namespace tolvar::testing
