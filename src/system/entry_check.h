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
  template <typename Check>
  requires(!std::is_same_v<std::remove_cvref_t<Check>, EntryCheck> &&
           std::is_invocable_r_v<bool, Check&, std::string_view>) EntryCheck(Check&& check)
      : check_(const_cast<void*>(static_cast<const void*>(std::addressof(check)))),
        call_([](void* check, std::string_view entry) -> bool {
          return (*static_cast<std::remove_reference_t<Check>*>(check))(entry);
        }) {}

  bool operator()(std::string_view entry) const { return call_(check_, entry); }

 private:
  void* check_;
  bool (*call_)(void* check, std::string_view entry);
};

}  // namespace tolvar
