// The platform of the machine the program runs on. Each host folder
// (posix/, windows/) defines this once; the build picks the folder.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace tolvar {

std::unique_ptr<Platform> MakeHostPlatform(int argc, char** argv);

}  // namespace tolvar
