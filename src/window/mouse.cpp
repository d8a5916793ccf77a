#include "window/toolkit.h"

namespace tolvar {

void WindowToolkit::HideMouse() {
  if (mousePresent_ != 0) platform_.HideMouseCursor();
}

void WindowToolkit::ShowMouse() {
  if (mousePresent_ != 0) platform_.ShowMouseCursor();
}

void WindowToolkit::ResetMouse(Int16& status) {
  // An empty vector means no driver to call; asking it anyway would jump
  // through a null handler on the original machine.
  status = platform_.MouseVectorSet() ? Wrap16(platform_.ResetMouseDriver()) : Int16{0};
  mousePresent_ = LowByte(status);
}

}  // namespace tolvar
