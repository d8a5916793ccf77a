/*
 * Tell classifies an errno value through ShortageOf, then lets the set of pairs already told
 * decide whether the teller is called.
 */
#include "platform/posix/shortage_notice.h"

#include <cerrno>
#include <cstring>

#include "platform/told_failure.h"

namespace tolvar {

std::optional<std::string_view> ShortageOf(int error) {
  // EMFILE: this process's limit (ulimit -n); ENFILE: the whole system's.
  if (error == EMFILE || error == ENFILE) return "out of file descriptors";
  if (error == ENOMEM) return "out of memory";
  return std::nullopt;
}

ShortageNotice::ShortageNotice() : tell_(TellFailure) {}

bool ShortageNotice::Tell(int error, std::string_view what) {
  const std::optional<std::string_view> resource = ShortageOf(error);
  if (!resource) return false;
  // EMFILE and then ENFILE for one `what` tell only once: both give the same resource text, so the
  // second emplace inserts nothing.
  if (told_.emplace(what, *resource).second) {
    tell_(what, std::string(*resource) + " (" + std::strerror(error) + ")");
  }
  return true;
}

}  // namespace tolvar
