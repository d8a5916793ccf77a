// Tolvar: waits for a file to appear, then ends with a level a script can test.
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host.h"
#include "watch/watch.h"

namespace {

constexpr const char* kUsage =
    "Usage: tolvar [/F:file] [/R:command] [/C:command] [/D:seconds] [/M:minutes]\n"
    "\n"
    "Waits for a file to appear, showing the date and time before every test.\n"
    "\n"
    "  /F:file      the file or wildcard pattern to wait for (\\ between directories,\n"
    "               any case, at most 64 characters)\n"
    "  /R:command   the command to run when the file appears\n"
    "  /C:command   the command to run when the wait times out\n"
    "  /D:seconds   seconds between two tests (30 when not given)\n"
    "  /M:minutes   the longest wait in minutes (no limit when not given)\n"
    "\n"
    "Any key ends the wait. Exit levels: 0 empty command tail, 1 a key ended the\n"
    "wait, 2 time-out, 3 file found, 4 no /F: given, 255 run-time error.\n"
    "\n"
    "Environment:\n"
    "  TOLVAR_ARRIVAL_WATCH=on|off         off: no early test when the file arrives\n"
    "  TOLVAR_DELIVERY=auto|type|run|none  how a /R: or /C: command is delivered\n"
    "  TOLVAR_SCREEN_DUMP=file             write the final screen to file, as text\n"
    "  TOLVAR_SETTLE=seconds               a file counts once unchanged that long\n"
    "\n"
    "See " TOLVAR_MANUAL ".\n";

// True only when the option is the sole argument: "tolvar --help /F:X" has argc 3 and goes on to
// the ordinary run. The argc test comes first, so strcmp never sees a missing argv[1].
bool AskedAlone(int argc, char** argv, const char* option) {
  return argc == 2 && std::strcmp(argv[1], option) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AskedAlone(argc, argv, "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (AskedAlone(argc, argv, "--version")) {
    std::printf("tolvar %s\n", TOLVAR_VERSION);
    return 0;
  }
  // Made only after both options have been answered, so neither touches the platform; the pointer
  // owns it until main ends.
  const std::unique_ptr<tolvar::Platform> host = tolvar::MakeHostPlatform(argc, argv);
  // No level is returned here: if this call came back, main would end with 0, the level the usage
  // text gives to an empty command tail.
  tolvar::RunTolvar(*host);
}
