#include "platform/code_address.h"

#include <dlfcn.h>

namespace tolvar {

std::uintptr_t LoadAddressOf(const void* code) {
  Dl_info info{};
  if (code == nullptr || dladdr(code, &info) == 0) return 0;
  return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

}  // namespace tolvar
