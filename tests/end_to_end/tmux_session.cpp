/*
 * Drives a terminal from outside by starting a separate tmux client process for each operation.
 * Every method ends in Tmux(), which puts the session's socket name in front of the arguments and
 * hands them to Capture(), which waits for the client and returns its text. Exit statuses are
 * dropped, so a failed command shows only as missing text. What a key press causes shows up later,
 * so the waiting methods capture the screen repeatedly through WaitUntil. The constructor must
 * have started the server before anything else is sent, and the destructor kills it.
 */
#include "tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>

#include "wait_until.h"

extern char** environ;

namespace tolvar::testing {
namespace {

constexpr const char* kSessionName = "test";

// A variable that is set but empty counts as unset and gives the fallback.
std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Runs a program with its arguments (no shell in between) and gives its
// output. The output goes through a file, not a pipe: the tmux server that
// the first command starts keeps the descriptor open for as long as it runs.
std::string Capture(const std::vector<std::string>& arguments) {
  std::FILE* output = std::tmpfile();
  if (output == nullptr) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fileno(output), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // A program that cannot be started gives an empty string, the same as one that printed nothing.
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(child, nullptr, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::string text;
  // The child wrote through a duplicate of this descriptor, which shares its file offset, so
  // reading starts at the end unless the file is rewound.
  std::rewind(output);
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
    text.append(buffer, count);
  }
  std::fclose(output);
  return text;
}

// A capture's lines, without the line feeds.
std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(screen.substr(start, end - start));
  }
  if (start < screen.size()) lines.push_back(screen.substr(start));
  return lines;
}

std::string UniqueSocketName() {
  static std::atomic<int> sessions{0};
  return "tolvar-test-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
}

}  // namespace

std::string BinaryPath() { return FromEnvironment("TOLVAR_BINARY", TOLVAR_BINARY_DEFAULT); }
std::string ProbePath() { return FromEnvironment("TOLVAR_PROBE", TOLVAR_PROBE_DEFAULT); }

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single-quoted string cannot hold a quote, so it is closed, an escaped quote added and
      // the string opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

TmuxSession::TmuxSession() : TmuxSession(Options{}) {}

TmuxSession::TmuxSession(Options options)
    : options_(std::move(options)), socket_(UniqueSocketName()) {
  std::string shell = "env -i PATH=" + ShellQuoted(FromEnvironment("PATH", "/usr/bin:/bin")) +
                      " HOME=" + ShellQuoted(FromEnvironment("HOME", "/tmp")) +
                      " TERM=xterm-256color LANG=C.UTF-8 PS1='$ '";
  for (const std::string& setting : options_.environment) shell += " " + ShellQuoted(setting);
  shell += " /bin/sh";
  // The lone ";" makes tmux read a second command in the same call; with the status line off, the
  // pane has all the rows asked for.
  Tmux({"new-session", "-d", "-s", kSessionName, "-x", std::to_string(options_.columns), "-y",
        std::to_string(options_.rows), shell, ";", "set-option", "-g", "status", "off"});
  // Waits for the prompt, so that the first keys reach a shell that is ready for them.
  WaitForText("$");
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) {
  // Reading /dev/null as the configuration keeps the user's own tmux settings out of the tests.
  std::vector<std::string> command = {"tmux", "-L", socket_, "-f", "/dev/null"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Capture(command);
}

void TmuxSession::Type(std::string_view text) {
  // With -l a key name is plain text: "Enter" is typed as five letters, where Press() would send
  // the key.
  Tmux({"send-keys", "-t", kSessionName, "-l", std::string(text)});
}

void TmuxSession::Press(std::string_view key) {
  Tmux({"send-keys", "-t", kSessionName, std::string(key)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> command = {"send-keys", "-t", kSessionName, "-H"};
  // Taken as unsigned, a byte above 0x7f stays two digits, e2 and not ffffffe2, and fits the
  // buffer with its terminating zero.
  for (unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    command.emplace_back(hex);
  }
  Tmux(command);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", kSessionName, "-x", std::to_string(columns), "-y",
        std::to_string(rows)});
  options_.columns = columns;
  options_.rows = rows;  // Rows() gives all of the new size's rows
}

void TmuxSession::Run(std::string_view commandLine) {
  Type(commandLine);
  Press("Enter");
}

std::optional<int> TmuxSession::RunForExitStatus(std::string_view command,
                                                 std::chrono::milliseconds limit) {
  // A marker of this run alone; the typed line shows "$?", not digits.
  const std::string marker = "@@" + std::to_string(++runs_) + " exit=";
  // On the third run a command that ends with 2 prints "@@3 exit=2@@"; the number keeps an earlier
  // run's status, still on the screen, from matching.
  Run(std::string(command) + "; echo \"" + marker + "$?@@\"");
  const std::regex shown(marker + "([0-9]+)@@");
  std::optional<int> status;
  WaitUntil(
      [&] {
        std::smatch match;
        const std::string screen = Screen();
        if (std::regex_search(screen, match, shown)) status = std::stoi(match[1].str());
        return status.has_value();
      },
      limit);
  return status;
}

std::string TmuxSession::Screen() { return Tmux({"capture-pane", "-p", "-t", kSessionName}); }

std::vector<std::string> TmuxSession::Rows() {
  std::vector<std::string> rows = Lines(Screen());
  // Pads a short capture with empty strings and cuts a long one, so callers may index every row of
  // the current size.
  rows.resize(static_cast<std::size_t>(options_.rows));
  return rows;
}

std::string TmuxSession::ScreenWithColours() {
  return Tmux({"capture-pane", "-p", "-e", "-t", kSessionName});
}

std::vector<std::string> TmuxSession::RowsWithColours() { return Lines(ScreenWithColours()); }

int TmuxSession::ShellPid() {
  // Gives 0 when tmux answers nothing.
  return std::atoi(Tmux({"display-message", "-p", "-t", kSessionName, "#{pane_pid}"}).c_str());
}

bool TmuxSession::PressUntilText(std::string_view key, std::string_view text,
                                 std::chrono::milliseconds limit) {
  // Each attempt presses first and then looks for up to half a second, so the key is sent at least
  // once, even if the text already shows, and the last attempt can run past the limit.
  return WaitUntil(
      [&] {
        Press(key);
        return WaitForText(text, 500ms);
      },
      limit);
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, limit);
}

bool TmuxSession::WaitForRows(const std::function<bool(const std::vector<std::string>&)>& shown,
                              std::chrono::milliseconds limit) {
  return WaitUntil([&] { return shown(Rows()); }, limit);
}

}  // namespace tolvar::testing
