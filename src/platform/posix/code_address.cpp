#include "platform/code_address.h"

#include <dlfcn.h>

// The first byte of the executable's own image, placed by the linker.
extern "C" const char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace tolvar {

std::uintptr_t LoadAddressOf(const void* code) {
  if (code == nullptr) return 0;
  Dl_info info{};
  if (dladdr(code, &info) != 0 && info.dli_fbase != nullptr) {
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  // A static program has no dynamic symbol table for dladdr to search; its
  // code is its own image, which starts where the linker says.
  return reinterpret_cast<std::uintptr_t>(&__executable_start);
}

}  // namespace tolvar
