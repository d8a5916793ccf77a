// The run-time error stop: a one-line report naming the error, the module
// and the code location, the key prompt when a person is at the console,
// then the end with exit code 255.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "runtime/ending.h"

namespace tolvar {

enum class ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kUnprintableError = 255,
};

// The message of an error number; a number without a text gets the text of 255.
std::string_view ErrorMessage(int number);

// "SSSS:OOOO": the address relative to where the executable was loaded,
// high and low 16 bits in upper-case hexadecimal.
std::string CodeLocation(const void* address);

inline constexpr std::string_view kModuleName = "TOLVAR  ";

// The address a function was called from; failing operations pass it on so
// that the report names the call in the program, not the error stop itself.
#define TOLVAR_CALLER() __builtin_extract_return_addr(__builtin_return_address(0))

class ErrorStop {
 public:
  ErrorStop(Platform& platform, Ending& ending);

  // Does not return. `where` is the failing call's location; null takes the
  // caller of Stop itself.
  [[noreturn]] void Stop(ErrorNumber number, const void* where = nullptr);
  [[noreturn]] void Stop(int number, const void* where = nullptr);

  int ErrorCode() const { return errorCode_; }

 private:
  [[noreturn]] void Report(int number, const void* where);

  Platform& platform_;
  Ending& ending_;
  int errorCode_ = 0;
};

}  // namespace tolvar
