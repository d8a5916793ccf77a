// What the terminal sends besides keys never leaks to the shell: a paste is
// one key press taken whole, a sequence split over a slow link is one key,
// and mouse reports are no keys; bracketed paste is on only while the
// program waits for keys. The real program on a pseudo-terminal of the
// test's own and in tmux.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program_in_terminal.h"
#include "pty_program.h"
#include "pty_session.h"
#include "tmux_session.h"
#include "wait_until.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCursorQuestion = "\x1b[6n";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

// Lines that, reaching the shell, would leave a file behind.
std::string LeakingText(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "touch leaked.flg\r";
  return text;
}

class PasteAndMouseOnPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary directory"; }

  void Touch(const std::string& name) { std::ofstream(fs::path(dir_) / name) << "x"; }
  bool Exists(const std::string& name) { return fs::exists(fs::path(dir_) / name); }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(fs::path(dir_) / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The program waiting in the test's directory, then its exit status and,
  // in hex, whatever it left in the terminal's input for the next reader.
  std::string Command(const std::string& tail) {
    return "cd " + ShellQuoted(dir_) + " && \"$t\" " + tail +
           "; echo \"exit=$?\"; stty -icanon -echo min 0 time 5;"
           " echo \"left=[$(dd bs=256 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n')]\"";
  }

  // In pieces, reading what the program writes meanwhile, so that neither
  // side waits on a full queue of the other.
  static void SendReading(PtySession& pty, std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t piece = std::min<std::size_t>(bytes.size(), 256);
      pty.Send(bytes.substr(0, piece));
      bytes.remove_prefix(piece);
      pty.ReadWaiting();
    }
  }

  static void StartWaiting(PtySession& pty) {
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send("\x1b[5;1R");
    ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    ASSERT_TRUE(ReadUntilPaused(pty)) << pty.Output();
  }

  static std::string Between(const std::string& text, std::string_view open,
                             std::string_view close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return "(none)";
    const std::size_t end = text.find(close, start + open.size());
    return text.substr(start + open.size(), end - start - open.size());
  }

  static void ExpectEnded(PtySession& pty, int level, const char* left) {
    ASSERT_TRUE(pty.ReadUntil("left=[", 15s)) << pty.Output();
    pty.WaitForExit();
    EXPECT_EQ(Between(pty.Output(), "exit=", "\r"), std::to_string(level));
    EXPECT_EQ(Between(pty.Output(), "left=[", "]"), left);
  }

  TemporaryDirectory temporary_{"tolvar-paste"};
  const std::string dir_ = temporary_.Path();
};

TEST_F(PasteAndMouseOnPty, APasteWhileWaitingIsOneKeyAndNoneOfItReachesTheShell) {
  struct Case {
    const char* name;
    std::string first;                // sent at once
    std::chrono::milliseconds later;  // then, after this, the rest
    std::string rest;
    const char* left;  // in hex
  };
  const std::string paste = LeakingText(10'000);
  const Case cases[] = {
      {"a 10 KB paste", "\x1b[200~" + paste + "\x1b[201~", 0ms, "", ""},
      {"with an Escape and a false end inside", "\x1b[200~a\x1b\x1b[201" + paste + "\x1b[201~", 0ms,
       "", ""},
      // The key ends the wait at once; the end takes the rest of the paste,
      // and what is typed after it is the shell's.
      {"still arriving as the program ends", "\x1b[200~" + paste.substr(0, 5000), 400ms,
       paste.substr(5000) + "\x1b[201~z", "7a"},
      // Its silence ends it: the program ends, and nothing is left.
      {"whose end never comes", "\x1b[200~" + paste.substr(0, 3000), 0ms, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession pty(Command("/F:NEVER.TXT /D:1"));
    StartWaiting(pty);
    SendReading(pty, c.first);
    if (!c.rest.empty()) {
      pty.LetTimePass(c.later);  // the rest still on its way
      SendReading(pty, c.rest);
    }
    ExpectEnded(pty, 1, c.left);
    pty.LetTimePass(300ms);  // a line that reached a shell would have run by now
    EXPECT_FALSE(Exists("leaked.flg"));
  }
}

// The file is found with the paste's start unread, either held from the
// start or arriving while the end waits for the cursor answer; its lines come
// 0.3 s apart, well after the file was found. The end takes it whole before
// the command runs: nothing of it is left, none of it runs, the command runs
// once.
TEST_F(PasteAndMouseOnPty, APasteBegunAsTheFileIsFoundIsTakenWholeBeforeTheCommandRuns) {
  struct Case {
    const char* name;
    bool answerFirst;  // the cursor question answered before the paste begins
  };
  const std::string line = "touch leaked.flg\r";
  for (const Case& c :
       {Case{"held since the start", false}, Case{"begun while the end awaits the answer", true}}) {
    SCOPED_TRACE(c.name);
    Touch("HERE.TXT");
    PtySession pty(Command("/F:HERE.TXT '/R:echo ran >>RAN.LOG'"));
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    if (c.answerFirst) {
      // Unanswered at first: the program goes on, finds the file and, at
      // its end, waits for the late answer.
      ASSERT_TRUE(pty.ReadUntil("seconds for file -")) << pty.Output();
    }
    pty.Send("\x1b[200~" + line);
    pty.Send("\x1b[5;1R");
    for (int i = 0; i < 3; ++i) {
      pty.LetTimePass(300ms);  // the paste's next line on its way
      pty.Send(i < 2 ? line : line + "\x1b[201~");
    }
    ExpectEnded(pty, 3, "");
    pty.LetTimePass(300ms);  // a line that reached a shell would have run by now
    EXPECT_FALSE(Exists("leaked.flg"));
    EXPECT_EQ(ReadFile("RAN.LOG"), "ran\n");
    fs::remove(fs::path(dir_) / "RAN.LOG");
  }
}

TEST_F(PasteAndMouseOnPty, AFunctionKeySplitByAGapOfASlowLinkIsOneKey) {
  for (const auto& [first, rest] : {std::pair{"\x1b", "[15~"}, std::pair{"\x1b[1", "5~"}}) {
    SCOPED_TRACE(first);
    PtySession pty(Command("/F:NEVER.TXT /D:1"));
    StartWaiting(pty);
    pty.Send(first);
    pty.LetTimePass(100ms);  // the gap of a slow link inside the key
    pty.Send(rest);
    ExpectEnded(pty, 1, "");
  }
  // A lone Escape is still the key.
  PtySession pty(Command("/F:NEVER.TXT /D:1"));
  StartWaiting(pty);
  pty.Send("\x1b");
  ExpectEnded(pty, 1, "");
}

TEST_F(PasteAndMouseOnPty, MouseReportsOfEveryFormAreNoKeysAndNeverReachTheShell) {
  const std::string reports[] = {
      "\x1b[M !!",                 // X10 and normal
      "\x1b[M`\xff\xa0",           // ... with bytes above 127
      "\x1b[M#\xc4\x80\xc3\xbf",   // UTF-8 extended
      "\x1b[<0;3;4M\x1b[<0;3;4m",  // SGR, press and release
      "\x1b[32;10;5M",             // urxvt
  };
  PtySession pty(Command("/F:HERE.TXT /D:1"));
  StartWaiting(pty);
  for (const std::string& report : reports) {
    pty.Send(report);
    pty.LetTimePass(200ms);  // taken for a key, it would end the wait meanwhile
  }
  pty.LetTimePass(1200ms);
  EXPECT_EQ(pty.Output().find("exit="), std::string::npos) << "a report ended the wait";
  Touch("HERE.TXT");
  ExpectEnded(pty, 3, "");
}

// On while the program waits for keys and off at every way out: the end,
// an error stop, a signal; off while it waits when the terminal's keys are
// not the program's input.
TEST_F(PasteAndMouseOnPty, BracketedPasteIsOnWhileWaitingAndOffAtEveryWayOut) {
  const auto lastOnIsFollowedByOff = [](const std::string& output) {
    const std::size_t on = output.rfind(kPasteOn);
    return on != std::string::npos && output.find(kPasteOff, on) != std::string::npos;
  };
  {
    PtySession pty("exec \"$t\"");
    EXPECT_EQ(pty.WaitForExit(), 0);
    EXPECT_TRUE(lastOnIsFollowedByOff(pty.Output())) << pty.Output();
  }
  {
    PtySession pty("exec \"$t\" /F:NEVER.TXT /D:99999");
    ASSERT_TRUE(pty.ReadUntil(kCursorQuestion));
    pty.Send("\x1b[1;1R");
    ASSERT_TRUE(pty.ReadUntil("return to system")) << pty.Output();
    // A key typed before the prompt's delay is over does not answer it.
    ASSERT_TRUE(pty.WaitUntil([&] { return AwaitsAKey(pty); })) << pty.Output();
    pty.Send("x");
    EXPECT_EQ(pty.WaitForExit(), 255);
    EXPECT_TRUE(lastOnIsFollowedByOff(pty.Output())) << pty.Output();
  }
  {
    PtySession pty("exec \"$t\" /F:NEVER.TXT /D:1");
    StartWaiting(pty);
    kill(pty.Pid(), SIGTERM);
    EXPECT_EQ(pty.WaitForExit(), 128 + SIGTERM);
    EXPECT_TRUE(lastOnIsFollowedByOff(pty.Output())) << pty.Output();
  }
  {
    PtySession pty("exec \"$t\" < /dev/null");
    EXPECT_EQ(pty.WaitForExit(), 0);
    // Taken before standard input is known, set right at once.
    const std::size_t question = pty.Output().find(kCursorQuestion);
    EXPECT_LT(pty.Output().rfind(kPasteOff, question), question) << pty.Output();
    EXPECT_EQ(pty.Output().rfind(kPasteOn, question), pty.Output().rfind(kPasteOn));
  }
}

// In a real terminal: tmux pastes with its markers only when the program
// has asked for them, so this also shows the program asks.
class PasteInTmux : public ProgramInTerminal {
 protected:
  void Paste(const std::string& text) {
    const std::string file = dir_ + "/paste.txt";
    std::ofstream(file) << text;
    const std::string tmux = "tmux -L " + ShellQuoted(tmux_.SocketName()) + " -f /dev/null ";
    ASSERT_EQ(std::system(
                  (tmux + "load-buffer " + ShellQuoted(file) + " && " + tmux + "paste-buffer -p -d")
                      .c_str()),
              0);
  }
};

TEST_F(PasteInTmux, APasteWhileWaitingEndsItWithLevelOneAndNothingRunsInTheShell) {
  tmux_.Run("$t /F:NEVER.TXT /D:1; echo \"exit=$?\"");
  WaitUntilWaiting();
  Paste(LeakingText(10'000));
  ASSERT_TRUE(tmux_.WaitForText("exit=1", 15s)) << tmux_.Screen();
  // The shell's line stays empty: pressing Enter runs nothing.
  LetTimePass(500ms);
  tmux_.Run("echo \"after=$?\"");
  ASSERT_TRUE(tmux_.WaitForText("after=0")) << tmux_.Screen();
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "leaked.flg")) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("touch"), std::string::npos) << tmux_.Screen();
}

TEST_F(PasteInTmux, ASplitKeyAndMouseReportsInARealTerminal) {
  tmux_.Run("$t /F:HERE.TXT /D:1; echo \"exit=$?\"");
  WaitUntilWaiting();
  tmux_.SendBytes("\x1b[M !!\x1b[<0;3;4M\x1b[32;10;5M");
  LetTimePass(1500ms);
  EXPECT_EQ(tmux_.Screen().find("exit=1"), std::string::npos) << tmux_.Screen();
  Touch("HERE.TXT");
  ASSERT_TRUE(tmux_.WaitForText("exit=3", 15s)) << tmux_.Screen();

  ClearScreen();
  tmux_.Run("$t /F:NEVER.TXT /D:1; echo \"exit=$?\"");
  WaitUntilWaiting();
  tmux_.SendBytes("\x1b[1");
  LetTimePass(100ms);  // the gap of a slow link inside the key
  tmux_.SendBytes("5~");
  ASSERT_TRUE(tmux_.WaitForText("exit=1", 15s)) << tmux_.Screen();
  LetTimePass(300ms);
  EXPECT_EQ(tmux_.Screen().find("5~"), std::string::npos) << tmux_.Screen();
}

// Stopped, the program gives the shell its terminal with pastes unmarked, so
// a paste at the shell's prompt is plain text; continued, it marks them again.
TEST_F(PasteInTmux, AStoppedProgramLeavesPastesUnmarkedAndMarksThemAgainWhenContinued) {
  tmux_.Run(R"(sh -c 'echo $$ >pid; exec "$0" "$@"' $t /F:NEVER.TXT /D:30)");
  WaitUntilWritten(fs::path(dir_) / "pid");
  WaitUntilWaiting();
  const int pid = std::atoi(Read("pid").c_str());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(tmux_.WaitForText("Stopped")) << tmux_.Screen();
  ClearScreen();
  Paste("echo pasted\"\"-plain\n");
  EXPECT_TRUE(tmux_.WaitForText("pasted-plain")) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("200~"), std::string::npos) << tmux_.Screen();
  ClearScreen();
  tmux_.Run(R"(fg; echo "fg-exit=$?")");
  WaitUntilWaiting();
  ASSERT_TRUE(WaitUntilSleepsInPoll(pid)) << tmux_.Screen();
  Paste(LeakingText(2'000));
  ASSERT_TRUE(tmux_.WaitForText("fg-exit=1", 15s)) << tmux_.Screen();
  LetTimePass(500ms);
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "leaked.flg")) << tmux_.Screen();
}

}  // namespace
}  // namespace tolvar::testing
