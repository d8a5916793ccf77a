#!/usr/bin/env python3
"""Start-up and per-test cost of tolvar.exe under Wine beside the POSIX
build, measured in one run on the same machine.

    bench/wine_cost.py POSIX_TOLVAR TOLVAR_EXE   (WINEPREFIX names a made prefix)

Start-up: the wall time of `--version` (starting the process and ending
it) and of a run with an empty command tail (the whole start-up screen,
which pauses half a second on purpose). Per test: the processor time one
more test of `/F:ABSENT.TXT /D:1` costs, from a short and a long wait;
under Wine the wine server's processor time counts too. No terminal (a
session of its own, as under cron) and an input that stays open.
"""
import os
import signal
import statistics
import subprocess
import sys
import time

SHORT, LONG = 4, 24


def clock_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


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


def waiting_cpu(command, seconds, server):
    """Processor seconds of a wait of `seconds`, ended by SIGTERM."""
    before = clock_ticks(server) if server else 0.0
    reader, writer = os.pipe()
    child = subprocess.Popen(command, stdin=reader, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True,
                             env=dict(os.environ, TOLVAR_DELIVERY="none"))
    os.close(reader)
    time.sleep(seconds)
    child.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    os.close(writer)
    after = clock_ticks(server) if server else 0.0
    return usage.ru_utime + usage.ru_stime + after - before


def measure(name, command, server):
    version = wall(command + ["--version"])
    startup = wall(command, repeat=3)
    short = waiting_cpu(command + ["/F:ABSENT.TXT", "/D:1"], SHORT, server)
    long = waiting_cpu(command + ["/F:ABSENT.TXT", "/D:1"], LONG, server)
    per_test = (long - short) / (LONG - SHORT)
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
              % ("build", "--version", "empty tail", "cpu per test", "cpu, 4 s run"))
        print("|---|---|---|---|---|")
        measure("POSIX build/tolvar", [posix], None)
        measure("tolvar.exe under Wine", ["wine", exe], server)
    finally:
        subprocess.run(["wineserver", "-k"], check=False)


if __name__ == "__main__":
    main(*sys.argv[1:3])
