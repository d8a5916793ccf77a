// What a search asks of each directory entry that matches a part of its
// name: whether it counts. Borrowed from the caller for the one call it is
// passed to, so that nothing is copied or allocated at each test, and an
// entry costs one indirect call.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

namespace tolvar {

class EntryCheck {
 public:
  // Implicit: a lambda is passed as it stands, and outlives the call.
  template <typename Check, typename = std::enable_if_t<!std::is_same_v<Check, EntryCheck>>>
  EntryCheck(const Check& check)
      : check_(std::addressof(check)), call_([](const void* check, std::string_view entry) -> bool {
          return (*static_cast<const Check*>(check))(entry);
        }) {}

  bool operator()(std::string_view entry) const { return call_(check_, entry); }

 private:
  const void* check_;
  bool (*call_)(const void* check, std::string_view entry);
};

}  // namespace tolvar
