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
#include <functional>
#include <sstream>

#include "process_probe.h"
#include "pty_program.h"
#include "pty_session.h"
#include "screen_text.h"
#include "support/fixture_lines.h"
#include "support/temporary_directory.h"
#include "tmux_session.h"
#include "wait_until.h"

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
    WaitUntilWritten(fs::path(dir_) / "pid");
    return std::atoi(FileText(fs::path(dir_) / "pid").c_str());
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
    const char* fileLater;  // created once the wait has begun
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
    pty.LetTimePass(c.late);  // the answer on its way over a slow link
    pty.Send("\x1b[5;1R");
    if (c.fileLater != nullptr) {
      ASSERT_TRUE(ReadUntilPaused(pty)) << pty.Output();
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
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Output().size() > askedAt; }));
  const Clock::duration start = Clock::now() - asked;
  EXPECT_GE(start, 150ms);
  EXPECT_LT(start, 1500ms);
  ASSERT_TRUE(pty.ReadUntil("left=[", 20s)) << pty.Output();
  EXPECT_GE(Clock::now() - asked, 4800ms);
  EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), "0");
  EXPECT_EQ(Between(pty.Output(), "left=[", "]"), "");
}

// Runs the program until its wait has begun, the start's question answered
// with `answer`, then ends it with SIGTERM: the screen pyte shows.
PyteScreen WaitingScreen(PtySession& pty, bool utf8 = true, int rows = 25,
                         std::string_view answer = "\x1b[1;1R") {
  EXPECT_TRUE(pty.ReadUntil(kCursorQuestion));
  pty.Send(answer);
  EXPECT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  EXPECT_TRUE(ReadUntilPaused(pty)) << pty.Output();
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  return RenderWithPyte(pty.Output(), utf8, rows);
}

// A terminal of 120 rows answers with three-digit numbers: the screen is the
// 25 rows ending at the cursor's row 110, the window's top on row 92.
TEST_F(ProgramOnPty, AReportWithThreeDigitsPlacesTheScreenOnATallTerminal) {
  PtySession pty("exec \"$t\" /F:REPORT.TXT /D:1", {}, 120);
  const PyteScreen screen = WaitingScreen(pty, true, 120, "\x1b[110;1R");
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
    ASSERT_TRUE(ReadUntilPaused(pty)) << pty.Output();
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
    // Nothing is shown; the window lives only in the dump.
    ASSERT_TRUE(waiting.WaitUntil([&] { return Paused(waiting); }));
    waiting.Send("q");
    EXPECT_EQ(waiting.WaitForExit(), 1);
    EXPECT_EQ(waiting.Output().find('q'), std::string::npos) << waiting.Output();
    EXPECT_EQ(waiting.Output().find('\x1b'), std::string::npos) << waiting.Output();

    PtySession failing("exec \"$t\" /F:NEVER.TXT /D:99999", {term});
    ASSERT_TRUE(failing.ReadUntil("Hit any key to return to system")) << failing.Output();
    ASSERT_TRUE(failing.WaitUntil([&] { return Paused(failing); }));
    failing.LetTimePass(1500ms);  // nothing but a key ends the prompt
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

// The program stopped in its pause with SIGSTOP, so it has no say: the
// terminal's picture as it left it, and where its output stood.
struct Stopped {
  std::string picture;
  std::size_t at = 0;
};

Stopped StopWhilePaused(PtySession& pty) {
  EXPECT_TRUE(ReadUntilPaused(pty)) << pty.Output();
  kill(pty.Pid(), SIGSTOP);
  EXPECT_TRUE(pty.WaitUntil([&] { return IsStopped(pty.Pid()); }));
  return Stopped{pty.Output(), pty.Output().size()};
}

// Continues the program stopped with the shell's `lines` written into the
// picture meanwhile, gives `answer(picture)` to the continue's cursor
// question, and ends it with SIGTERM once it has painted its window again
// and paused: the screen pyte shows of it all.
PyteScreen ContinuedScreen(PtySession& pty, const Stopped& stopped, const std::string& lines,
                           const std::function<std::string(const PyteScreen&)>& answer,
                           int rows = 25) {
  const std::string picture = stopped.picture + lines;
  const PyteScreen beforeContinue = RenderWithPyte(picture, true, rows);
  EXPECT_EQ(beforeContinue.rows.size(), static_cast<std::size_t>(rows)) << "pyte did not run";
  kill(pty.Pid(), SIGCONT);
  EXPECT_TRUE(pty.WaitUntil([&] {
    return pty.Output().find(kCursorQuestion, stopped.at) != std::string::npos;
  })) << "the cursor is not asked for again";
  pty.Send(answer(beforeContinue));
  EXPECT_TRUE(ReadUntilPaused(pty, stopped.at)) << pty.Output();
  kill(pty.Pid(), SIGTERM);
  EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
  return RenderWithPyte(picture + pty.Output().substr(stopped.at), true, rows);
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
    const Stopped stopped = StopWhilePaused(pty);
    // What the shell writes while the program is stopped, at the row below
    // the window where a stop leaves the cursor.
    std::string shell = "\x1b[19;1H";
    for (int line = 1; line <= c.shellLines; ++line) {
      shell += "shell-line-" + std::to_string(line) + "\r\n";
    }
    const PyteScreen screen = ContinuedScreen(
        pty, stopped, shell,
        [](const PyteScreen& before) { return "\x1b[" + std::to_string(before.cursorRow) + ";1R"; },
        c.rows);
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
    ASSERT_TRUE(pty.WaitUntil([&] { return Paused(pty); }));
    pty.LetTimePass(1000ms);  // an early key, kept, would answer the prompt meanwhile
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
    const PyteScreen screen = WaitingScreen(pty, true, c.rows);
    ASSERT_EQ(screen.rows.size(), static_cast<std::size_t>(c.rows)) << "pyte did not run";
    EXPECT_EQ(RowHolding(screen.rows, "Tolvar 1.0"), c.titleRow);
    EXPECT_EQ(screen.cursorRow, c.cursorRow);
    EXPECT_EQ(screen.cursorColumn, 1);
  }
}

// Continued, the program places its window by the answer to the continue's
// own question, whatever became of the start's: unanswered, its late answer
// comes first (the terminal answers in order, so the second answer is where
// the cursor is now); taken by the key decoder during the wait, it is not
// that answer's place; with no answer at all, the shell's prompt is taken
// to be on the last row, so the window still shows below what it wrote.
TEST_F(ProgramOnPty, ContinuedTheWindowIsPlacedByTheAnswerToTheContinuesQuestion) {
  struct Case {
    const char* name;
    const char* answeredAtStart;  // at once, to the start's question
    const char* answeredWaiting;  // once the wait has begun, to the key decoder
    const char* prompt;           // what the shell writes while the program is stopped
    const char* answeredContinued;
    int promptRow;
    int titleRow;
  };
  const Case cases[] = {
      {"the start's answer late", "", "", "\x1b[25;1Hshell-prompt", "\x1b[3;1R\x1b[25;1R", 6, 7},
      {"no answer to the continue", "\x1b[1;1R", "", "\x1b[25;1Hshell-prompt", "", 6, 7},
      // Taken for no answer, the prompt would be on the last row and scrolled up to row 6.
      {"the start's answer taken during the wait", "", "\x1b[20;1R", "\x1b[3;1Hshell-prompt",
       "\x1b[3;13R", 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession pty("exec \"$t\" /F:NEVER.TXT /D:30");
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send(c.answeredAtStart);
    ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    pty.Send(c.answeredWaiting);
    ASSERT_TRUE(ReadUntilTaken(pty)) << pty.Output();
    const Stopped stopped = StopWhilePaused(pty);
    const PyteScreen screen = ContinuedScreen(pty, stopped, c.prompt, [&](const PyteScreen&) {
      return std::string(c.answeredContinued);
    });
    ASSERT_EQ(screen.rows.size(), 25u) << "pyte did not run";
    EXPECT_EQ(RowHolding(screen.rows, "shell-prompt"), c.promptRow);
    EXPECT_EQ(RowHolding(screen.rows, "Tolvar 1.0"), c.titleRow);
    EXPECT_EQ(CountOf(screen.rows, "Tolvar 1.0"), 1);
  }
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
    pty.LetTimePass(50ms);  // the link's delay, in which the program must not end
    pty.Send("ab\x1b[5;1R");
    ASSERT_TRUE(pty.ReadUntil("left=[", 20s)) << pty.Output();
    pty.WaitForExit();
    EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), std::to_string(128 + signalNumber));
    EXPECT_EQ(Between(pty.Output(), "left=[", "]"), "6162");
    fs::remove(fs::path(dir_) / "pid");
  }
}

// The start's late answer came during the wait and the key decoder took it:
// the end does not wait for it again (and the continue's question takes its
// own answer, not that one's place: in the table of continued windows above).
TEST_F(ProgramOnPty, AnAnswerTheDecoderTookIsNeitherAwaitedAgainNorTakenForALaterOne) {
  PtySession pty(Command("/F:later.txt /D:1"));
  ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
  ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
  pty.Send("\x1b[5;1R");
  ASSERT_TRUE(ReadUntilTaken(pty)) << pty.Output();
  Touch("later.txt");
  // Awaited again, it would hold the end until five seconds after the question.
  ASSERT_TRUE(pty.ReadUntil("left=[", 2500ms)) << pty.Output();
  EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), "3");
  EXPECT_EQ(Between(pty.Output(), "left=[", "]"), "");
}

}  // namespace
}  // namespace tolvar::testing
