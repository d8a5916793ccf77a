/*
 * Ties the toolkit and its cell store to one platform.
 */
#include "window/toolkit.h"

namespace tolvar {

WindowToolkit::WindowToolkit(Platform& platform, Display& display)
    : platform_(platform), cells_(platform, display) {}

}  // namespace tolvar
