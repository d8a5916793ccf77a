// A call that failed because the process or the system ran out of
// descriptors or memory is not the plain "no" of an absent file or a
// missing terminal: it is told on standard error, once for each thing
// that could not be done and each resource, and the program goes on as
// the failure leaves it (the file test tries again at its next test).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tolvar {

// "out of file descriptors" or "out of memory" when `error` (an errno
// value) says the process or the system ran out of one; nothing for any
// other failure.
std::optional<std::string_view> ShortageOf(int error);

class ShortageNotice {
 public:
  // Where the lines go: TellFailure's standard error unless a test says.
  using Teller = std::function<void(std::string_view what, std::string_view reason)>;
  ShortageNotice();
  explicit ShortageNotice(Teller tell) : tell_(std::move(tell)) {}

  // When `error` is a shortage, tells once that `what` could not be done;
  // true then, told now or before.
  bool Tell(int error, std::string_view what);

 private:
  Teller tell_;
  std::set<std::pair<std::string, std::string>> told_;  // what, resource
};

}  // namespace tolvar
