// The run-time services of one run, built once on a platform and passed down.
#pragma once

#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"

namespace tolvar {

struct Runtime {
  explicit Runtime(Platform& platformToUse)
      : platform(platformToUse),
        ending(platformToUse),
        errors(platformToUse, ending),
        strings(errors),
        console(platformToUse, errors, ending) {}

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Platform& platform;
  Ending ending;
  ErrorStop errors;
  StringSpace strings;
  Console console;
};

}  // namespace tolvar
