#include "process_probe.h"

#include <fstream>
#include <sstream>
#include <string>

#include "wait_until.h"

namespace tolvar::testing {
namespace {

std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields of /proc/PID/stat after the command's name, which may hold
// blanks and parentheses of its own: state, ppid, pgrp, session, tty, tpgid...
std::istringstream StatFields(pid_t pid) {
  const std::string stat = ProcFile(pid, "stat");
  // The last parenthesis ends the name even if the name holds one: "7 (a) b) S 1" leaves " S 1".
  const std::size_t close = stat.rfind(')');
  return std::istringstream(close == std::string::npos ? "" : stat.substr(close + 1));
}

bool IsPollCall(long number) {
  // x86_64: poll, select, pselect6, ppoll.
  return number == 7 || number == 23 || number == 270 || number == 271;
}

}  // namespace

bool SleepsInPoll(pid_t pid) {
  std::istringstream fields = StatFields(pid);
  char state = 0;
  if (!(fields >> state) || state != 'S') return false;
  const std::string channel = ProcFile(pid, "wchan");
  // An empty or "0" channel names no wait, so the system call's number is tried next.
  if (!channel.empty() && channel != "0") {
    return channel.find("poll") != std::string::npos || channel.find("select") != std::string::npos;
  }
  std::istringstream call(ProcFile(pid, "syscall"));
  long number = -1;
  if (call >> number) return IsPollCall(number);
  return true;
}

bool AwaitsInputWithoutLimit(pid_t pid) {
  std::istringstream fields = StatFields(pid);
  char state = 0;
  if (!(fields >> state) || state != 'S') return false;
  // The call's number, then its arguments; ppoll's third is its time limit.
  std::istringstream call(ProcFile(pid, "syscall"));
  long number = -1;
  std::string fds;
  std::string count;
  std::string limit;
  constexpr long kPpoll = 271;  // x86_64
  return (call >> number >> fds >> count >> limit) && number == kPpoll && limit == "0x0";
}

bool WaitUntilSleepsInPoll(pid_t pid, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return SleepsInPoll(pid); }, limit);
}

bool IsStopped(pid_t pid) {
  std::istringstream fields = StatFields(pid);
  char state = 0;
  return (fields >> state) && (state == 'T' || state == 't');
}

pid_t FirstChild(pid_t parent) {
  std::istringstream children(
      ProcFile(parent, ("task/" + std::to_string(parent) + "/children").c_str()));
  pid_t child = 0;
  return children >> child ? child : 0;
}

std::string CommandName(pid_t pid) {
  std::string name = ProcFile(pid, "comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

pid_t ForegroundGroup(pid_t sessionMember) {
  std::istringstream fields = StatFields(sessionMember);
  char state = 0;
  long parent = 0, group = 0, session = 0, tty = 0, foreground = 0;
  if (!(fields >> state >> parent >> group >> session >> tty >> foreground)) return 0;
  // Without a terminal the kernel reports -1, which becomes 0 here.
  return foreground > 0 ? static_cast<pid_t>(foreground) : 0;
}

}  // namespace tolvar::testing
