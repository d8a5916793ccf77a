#include "platform/windows/process_command_line.h"

#include <winternl.h>

namespace tolvar {
namespace {

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

class ProcessHandle {
 public:
  explicit ProcessHandle(DWORD process)
      : handle_(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process)) {}
  ~ProcessHandle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

template <typename T>
bool ReadFrom(HANDLE process, const void* address, T& value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, address, &value, sizeof value, &read) && read == sizeof value;
}

}  // namespace

std::optional<std::wstring> CommandLineOfProcess(DWORD process) {
  const ProcessHandle handle(process);
  if (handle.Get() == nullptr) return std::nullopt;
  // Always there in every process: ntdll is loaded before any program.
  const auto query = reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  ULONG length = 0;
  if (query == nullptr ||
      query(handle.Get(), ProcessBasicInformation, &basic, sizeof basic, &length) != 0) {
    return std::nullopt;
  }
  PEB block{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (!ReadFrom(handle.Get(), basic.PebBaseAddress, block) ||
      !ReadFrom(handle.Get(), block.ProcessParameters, parameters)) {
    return std::nullopt;
  }
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  SIZE_T read = 0;
  if (!ReadProcessMemory(handle.Get(), parameters.CommandLine.Buffer, line.data(),
                         parameters.CommandLine.Length, &read) ||
      read != parameters.CommandLine.Length) {
    return std::nullopt;
  }
  return line;
}

}  // namespace tolvar
