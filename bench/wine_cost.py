#!/usr/bin/env python3
"""Start-up and per-test cost of tolvar.exe under Wine beside the POSIX
build, measured in one run on the same machine.

    bench/wine_cost.py POSIX_TOLVAR TOLVAR_EXE   (WINEPREFIX names a made prefix)

Start-up: the wall time of `--version` (starting the process and ending
it) and of a run with an empty command tail (the whole start-up screen,
which pauses half a second on purpose). Per test: the processor time one
more test of `/F:ABSENT.TXT /D:1` costs, read from one waiting process at
4 s and at 34 s (the median of three runs);
under Wine the wine server's processor time counts too. No terminal (a
session of its own, as under cron) and an input that stays open.
"""
import os
import signal
import statistics
import subprocess
import sys
import time

SHORT, LONG = 4, 34
ROUNDS = 3


def processor_seconds(pid):
    """What a running process has spent so far, all its threads: the
    scheduler's count in nanoseconds, since the clock ticks of
    /proc/PID/stat come only every 10 ms, coarser than a few dozen tests."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as schedstat:
                total += int(schedstat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def wine_server_pid(prefix):
    """The wine server of `prefix`: it works in a directory named for the
    prefix's device and inode."""
    info = os.stat(prefix)
    name = "server-%x-%x" % (info.st_dev, info.st_ino)
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.basename(os.readlink("/proc/%s/cwd" % entry)) == name:
                    return int(entry)
            except OSError:
                pass
    return None


def wall(command, repeat=5):
    times = []
    for _ in range(repeat):
        start = time.monotonic()
        subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, start_new_session=True, check=False)
        times.append(time.monotonic() - start)
    return statistics.median(times)


def cpu_per_test(command, server):
    """Processor seconds one more test costs: read from one waiting process
    (and the wine server) at SHORT and at LONG seconds, so the start-up,
    which varies by more than the tests cost, stays out of the figure."""
    reader, writer = os.pipe()
    child = subprocess.Popen(command, stdin=reader, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True,
                             env=dict(os.environ, TOLVAR_DELIVERY="none"))
    os.close(reader)

    def spent():
        return processor_seconds(child.pid) + (processor_seconds(server) if server else 0.0)
    time.sleep(SHORT)
    early = spent()
    time.sleep(LONG - SHORT)
    late = spent()
    child.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    os.close(writer)
    return (late - early) / (LONG - SHORT), early


def measure(name, command, server):
    version = wall(command + ["--version"])
    startup = wall(command, repeat=3)
    waiting = command + ["/F:ABSENT.TXT", "/D:1"]
    rounds = [cpu_per_test(waiting, server) for _ in range(ROUNDS)]
    per_test = statistics.median(r[0] for r in rounds)
    short = statistics.median(r[1] for r in rounds)
    print("| %-22s | %8.0f ms | %8.0f ms | %9.2f ms | %9.0f ms |"
          % (name, version * 1000, startup * 1000, per_test * 1000, short * 1000))


def main(posix, exe):
    prefix = os.environ["WINEPREFIX"]
    posix, exe = os.path.abspath(posix), os.path.abspath(exe)
    os.chdir(os.path.dirname(exe))
    # A wine server kept up for the run, as every Wine program after the
    # first one of a session finds it.
    subprocess.run(["wineserver", "-p"], check=True)
    server = wine_server_pid(prefix)
    try:
        print("| %-22s | %11s | %11s | %12s | %12s |"
              % ("build", "--version", "empty tail", "cpu per test", "cpu, first 4 s"))
        print("|---|---|---|---|---|")
        measure("POSIX build/tolvar", [posix], None)
        measure("tolvar.exe under Wine", ["wine", exe], server)
    finally:
        subprocess.run(["wineserver", "-k"], check=False)


if __name__ == "__main__":
    main(*sys.argv[1:3])
