// Windows' news of what arrives in the place the file test told: a
// directory change read with ReadDirectoryChangesW, which names each entry
// and what became of it, so that a busy directory's unrelated changes are
// read and dropped without a test, and a rename into place can be told
// from a bare creation (FindFirstChangeNotificationW says only that
// something changed). An entry renamed in, a directory made, and a file
// added with its contents (moved in from another directory) are news; an
// empty file just made is not, nor are writes: Windows tells of no file
// closed after writing, so a file written in place is found by the tests.
// The watched directory failing (deleted, moved, its volume gone) is news
// too. Only a place whose volume is known to report its changes is
// watched; where none can be, nothing is.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tolvar {

class ConsoleArrivalWatch {
 public:
  ConsoleArrivalWatch() = default;
  ~ConsoleArrivalWatch();
  ConsoleArrivalWatch(const ConsoleArrivalWatch&) = delete;
  ConsoleArrivalWatch& operator=(const ConsoleArrivalWatch&) = delete;

  // The places the last test told: as ArrivalWatch::Expect on POSIX.
  bool Expect(const ArrivalPlaces& where);
  bool Watching() const { return directory_ != INVALID_HANDLE_VALUE; }
  // Signalled when the watch has news.
  HANDLE Event() const { return event_; }
  // After Event was signalled: reads the news and asks for more. True when
  // something awaited may have arrived.
  bool Take();

 private:
  bool Arm(const ArrivalPlaces::Place& place);
  bool AskForChanges();
  bool Brings(const FILE_NOTIFY_INFORMATION& change) const;
  void Stop();

  std::vector<ArrivalPlaces::Place> told_;
  std::function<bool(std::string_view)> awaited_;
  std::wstring path_;  // of the watched place, in Windows spelling
  HANDLE directory_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = nullptr;
  OVERLAPPED overlapped_{};
  bool broken_ = false;
  alignas(DWORD) std::array<char, 16384> buffer_{};
};

}  // namespace tolvar
