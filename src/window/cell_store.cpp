/*
 * Stores characters and attributes in screen memory, one cell at a time. A writer calls BeginCall
 * first, then hands its own offset to PutCell or a store method, which moves it past what was
 * written. Each store passes through Synchronised, which waits for a retrace when the display
 * gives a port for it.
 */
#include "window/cell_store.h"

#include "window/toolkit.h"

namespace tolvar {
namespace {

constexpr std::uint8_t kInRetrace = 0x01;

}  // namespace

CellStore::CellStore(Platform& platform, Display& display)
    : platform_(platform), display_(display) {}

int CellStore::BeginCall() {
  if (display_.VideoSegment() == 0) display_.DetectDisplay();
  return platform_.VideoColumns();
}

template <typename Store>
void CellStore::Synchronised(Store store) {
  const std::uint16_t port = display_.RetracePort();
  if (port == 0) {
    store();
    return;
  }
  // Let a retrace in progress end first, so the whole next one is ours;
  // interrupts stay off only from there until the store is done.
  while ((platform_.ReadPort(port) & kInRetrace) != 0) {
  }
  // With interrupts on, a handler could run between the start of the retrace and the store, and
  // use the retrace up.
  platform_.DisableInterrupts();
  while ((platform_.ReadPort(port) & kInRetrace) == 0) {
  }
  store();
  platform_.EnableInterrupts();
}

void CellStore::StoreChar(ScreenOffset& position, std::uint8_t value) {
  Synchronised([&] { platform_.WriteScreen(position, value); });
  position = SegmentOffset(position + 1);
}

void CellStore::StoreCell(ScreenOffset& position, std::uint8_t character, std::uint8_t attribute) {
  Synchronised([&] {
    platform_.WriteScreen(position, character);
    platform_.WriteScreen(SegmentOffset(position + 1), attribute);
  });
  position = SegmentOffset(position + 2);
}

void CellStore::PutCell(ScreenOffset& position, std::uint8_t character, std::uint8_t attribute) {
  if (attribute == LowByte(kKeepAttribute)) {
    StoreChar(position, character);
    // StoreChar moved one byte; this skips the attribute, so offset 10 ends at 12.
    position = SegmentOffset(position + 1);
    return;
  }
  StoreCell(position, character, attribute);
}

}  // namespace tolvar
