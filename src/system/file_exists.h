// Does a file matching the name exist? Never shows, prompts or fails: every
// error is a plain "no".
#pragma once

#include "platform/platform.h"
#include "runtime/integers.h"
#include "runtime/text.h"

namespace tolvar {

// -1 when a file matches the name, 0 otherwise.
Int16 FileExists(Platform& platform, const Text& name);

}  // namespace tolvar
