#include "window/toolkit.h"

namespace tolvar {

void WindowToolkit::HideMouse() {
  if (mousePresent_ != 0) platform_.HideMouseCursor();
}

void WindowToolkit::ShowMouse() {
  if (mousePresent_ != 0) platform_.ShowMouseCursor();
}

void WindowToolkit::ResetMouse(Int16& status) {
  // An empty interrupt vector means no driver is loaded, and calling through
  // it would jump to address 0: the status is 0 without asking.
  status = platform_.MouseVectorSet() ? Wrap16(platform_.ResetMouseDriver()) : Int16{0};
  mousePresent_ = LowByte(status);
}

}  // namespace tolvar
