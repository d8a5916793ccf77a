// Where a path leads for a writer, its links followed one at a time under
// the system's rule for sticky directories (Linux fs.protected_symlinks):
// a link in a sticky directory that anyone may write to is followed only
// when it belongs to the user or to the directory's owner, so that a link
// another user planted there (in /tmp) cannot send the program's bytes to
// a file or device of that user's choosing. The kernel keeps that rule
// only where it is switched on; this walk keeps it always, at every link
// of the path, its directories' included.
#pragma once

#include <sys/stat.h>

#include <deque>
#include <optional>
#include <string>

namespace tolvar {

class GuardedPath {
 public:
  // Walks `path` (not empty) at once.
  explicit GuardedPath(const std::string& path);
  ~GuardedPath();
  GuardedPath(const GuardedPath&) = delete;
  GuardedPath& operator=(const GuardedPath&) = delete;

  // Nothing when the walk reached the last name; otherwise why it did not:
  // the system's reason, or the link refused.
  const std::optional<std::string>& Failure() const { return failure_; }
  // A descriptor (O_PATH) of the directory that holds the last name, for
  // the *at calls: no link is looked up again between the walk and them.
  int Directory() const { return directory_; }
  // The last name: no link when it was walked, or nothing there yet.
  const std::string& Name() const { return name_; }

 private:
  void Walk(const std::string& path);
  bool Follow(const std::string& name, const struct stat& link, std::deque<std::string>& names);
  bool Enter(const std::string& start);
  bool Fail(int error);

  int directory_ = -1;
  int followed_ = 0;
  std::string shown_;  // the directory's path as walked, for the refusal's text
  std::string name_;
  std::optional<std::string> failure_;
};

}  // namespace tolvar
