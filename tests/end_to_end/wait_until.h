// Waiting in the end-to-end tests. A test waits for what it needs (text on
// a screen, a file, a state of the program's process) with WaitUntil, which
// asks again and again until the answer is yes or the limit is up, so a
// loaded machine only makes it slower. A span of time fixed in advance is
// LetTimePass, and only where nothing happening meanwhile is the point.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tolvar::testing {

using namespace std::chrono_literals;

// How often WaitUntil asks again.
inline constexpr std::chrono::milliseconds kAskingInterval = 10ms;

// Asks `holds` until it is true; false when it is not within `limit`, having
// been asked a last time then.
bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit = 10s);

// Lets `span` pass in which the program must do nothing the test could see
// (end, stop, paint, take a key, read a directory); what follows checks
// that it did nothing.
void LetTimePass(std::chrono::milliseconds span);

// The bytes a file holds; empty while there is none.
std::string FileText(const std::filesystem::path& path);

// Waits until a file holds something; false when it does not within `limit`.
bool WaitUntilWritten(const std::filesystem::path& path, std::chrono::milliseconds limit = 10s);

}  // namespace tolvar::testing
