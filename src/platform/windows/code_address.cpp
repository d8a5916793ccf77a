/*
 * Finds the base address of the loaded module that contains a piece of code, or 0 for null or an
 * address in no module.
 */
#include "platform/code_address.h"

#include <windows.h>

namespace tolvar {

std::uintptr_t LoadAddressOf(const void* code) {
  HMODULE module = nullptr;
  // The reference count stays as it is, so the handle need not be released.
  const DWORD flags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (code == nullptr || !GetModuleHandleExW(flags, static_cast<LPCWSTR>(code), &module)) return 0;
  return reinterpret_cast<std::uintptr_t>(module);
}

}  // namespace tolvar
