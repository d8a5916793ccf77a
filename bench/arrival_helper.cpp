// The two helpers of the arrival bench, plain C calls only.
//   tolvar_arrival_helper stamp FILE   writes the monotonic clock's reading
//                                      (nanoseconds) to FILE, first thing:
//                                      the moment a command began
//   tolvar_arrival_helper storm DIR RATE SECONDS
//                                      makes RATE files a second in DIR, each
//                                      written and closed (the last thousand
//                                      kept, older ones removed), for SECONDS;
//                                      prints the rate it reached
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000ULL;
constexpr long kKept = 1000;

std::uint64_t Now() {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  return static_cast<std::uint64_t>(at.tv_sec) * kSecond + static_cast<std::uint64_t>(at.tv_nsec);
}

int Stamp(const char* file) {
  const std::uint64_t now = Now();
  char text[32];
  const int length =
      std::snprintf(text, sizeof text, "%llu\n", static_cast<unsigned long long>(now));
  const int fd = open(file, O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0 || write(fd, text, static_cast<std::size_t>(length)) != length) return 1;
  return close(fd);
}

void Name(char* path, std::size_t size, const char* directory, long number) {
  std::snprintf(path, size, "%s/noise-%ld", directory, number);
}

int Storm(const char* directory, long rate, long seconds) {
  const std::uint64_t start = Now();
  const std::uint64_t end = start + static_cast<std::uint64_t>(seconds) * kSecond;
  char path[4096];
  long made = 0;
  for (std::uint64_t now = start; now < end; now = Now()) {
    // As many as are due by now, then a millisecond's sleep.
    const auto due = static_cast<long>((now - start) * static_cast<std::uint64_t>(rate) / kSecond);
    for (; made < due; ++made) {
      Name(path, sizeof path, directory, made);
      const int fd = open(path, O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd < 0) return 1;
      if (write(fd, "x", 1) != 1) return 1;
      close(fd);
      if (made >= kKept) {
        Name(path, sizeof path, directory, made - kKept);
        unlink(path);
      }
    }
    const timespec pause{0, 1'000'000};
    nanosleep(&pause, nullptr);
  }
  std::printf("%.0f\n", static_cast<double>(made) / static_cast<double>(Now() - start) * kSecond);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "stamp") == 0) return Stamp(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "storm") == 0) {
    return Storm(argv[2], std::atol(argv[3]), std::atol(argv[4]));
  }
  std::fputs("usage: tolvar_arrival_helper stamp FILE | storm DIR RATE SECONDS\n", stderr);
  return 2;
}
