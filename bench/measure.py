#!/usr/bin/env python3
"""Measures one command for the benchmark table.

  measure.py cpu [--seconds N] [--open-input] [--env NAME=VALUE]...
                 [--cwd DIR] [--stdout FILE] [--repeat N] -- CMD...
                                  processor time (user + system, children
                                  included) and peak resident memory; with
                                  --seconds the command is ended by SIGTERM
                                  after N seconds. CMD is started directly
                                  (no shell, no env), with the settings
                                  added to this environment; --stdout
                                  keeps its output in FILE (else
                                  /dev/null); --repeat runs it N times and
                                  gives the median time
  measure.py pty-cpu [--cwd DIR] -- CMD...
                                  processor time of CMD run to its end on an
                                  80x25 pseudo-terminal of its own (the
                                  cursor question answered at once)
  measure.py pty SECONDS -- CMD...  runs CMD in an 80x25 pseudo-terminal for
                                  SECONDS and counts the bytes it paints: the
                                  start-up, then each status-line update
Prints one line of JSON.
"""
import fcntl
import json
import os
import pty
import select
import signal
import struct
import sys
import termios
import time


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_cpu(cmd, seconds=None, open_input=False, env=None, cwd=None, stdout=None):
    # posix_spawn, not fork: a forked copy of this interpreter would count in
    # the child's peak memory. The child gets a session of its own (no
    # controlling terminal, as under cron), standard output on /dev/null and,
    # with open_input, a pipe that stays open and silent as standard input.
    devnull = os.open(os.devnull, os.O_RDWR)
    keep_open = None
    stdin = devnull
    if open_input:
        stdin, keep_open = os.pipe()
    output = os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC) if stdout else devnull
    actions = [(os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, output, 1)]
    environment = dict(os.environ)
    environment.update(env or {})
    start = time.monotonic()
    previous = os.getcwd()
    # The child inherits the working directory (posix_spawn has no chdir
    # action in this Python); this interpreter does nothing else meanwhile.
    os.chdir(cwd or previous)
    try:
        pid = os.posix_spawnp(cmd[0], cmd, environment, file_actions=actions, setsid=True)
    finally:
        os.chdir(previous)
        os.close(devnull)
        if stdout:
            os.close(output)
        if open_input:
            os.close(stdin)
    # The spawned child shares this interpreter's memory until it executes,
    # so its own peak is read from /proc while it runs.
    peak = 0
    while True:
        peak = max(peak, peak_kib(pid))
        if seconds is not None and time.monotonic() - start >= seconds:
            os.kill(pid, signal.SIGTERM)
            break
        if os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
            break
        time.sleep(0.02)
    _, status, usage = os.wait4(pid, 0)
    if keep_open is not None:
        os.close(keep_open)
    return {
        "cpu_seconds": usage.ru_utime + usage.ru_stime,
        "max_rss_kib": peak,
        "wall_seconds": time.monotonic() - start,
        "status": os.waitstatus_to_exitcode(status),
    }


def run_pty(seconds, cmd):
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(cmd[0], cmd)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.monotonic()
    chunks = []
    while time.monotonic() - start < seconds:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        if b"\x1b[6n" in data:  # answer the cursor position report: row 1, column 1
            os.write(fd, b"\x1b[1;1R")
        chunks.append((time.monotonic() - start, len(data)))
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    # The window and the first status line are painted within 1.5 s; after
    # that each burst of output is one status-line update.
    startup = sum(size for at, size in chunks if at < 1.5)
    updates, last = [], None
    for at, size in chunks:
        if at < 1.5:
            continue
        if last is None or at - last > 0.3:
            updates.append(0)
        updates[-1] += size
        last = at
    return {
        "startup_bytes": startup,
        "updates": len(updates),
        "max_update_bytes": max(updates) if updates else 0,
        "mean_update_bytes": (sum(updates) / len(updates)) if updates else 0,
    }


def run_pty_cpu(cmd, cwd=None):
    pid, fd = pty.fork()
    if pid == 0:
        if cwd:
            os.chdir(cwd)
        os.execvp(cmd[0], cmd)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    while True:
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        if b"\x1b[6n" in data:
            os.write(fd, b"\x1b[1;1R")
    _, status, usage = os.wait4(pid, 0)
    os.close(fd)
    return {"cpu_seconds": usage.ru_utime + usage.ru_stime,
            "status": os.waitstatus_to_exitcode(status)}


def main():
    args = sys.argv[1:]
    split = args.index("--")
    mode, options, cmd = args[0], args[1:split], args[split + 1:]
    if mode == "cpu":
        def value(name, default=None):
            return options[options.index(name) + 1] if name in options else default
        seconds = float(value("--seconds")) if "--seconds" in options else None
        env = dict(options[i + 1].split("=", 1) for i, o in enumerate(options) if o == "--env")
        runs = [run_cpu(cmd, seconds, "--open-input" in options, env, value("--cwd"), value("--stdout"))
                for _ in range(int(value("--repeat", "1")))]
        times = sorted(r["cpu_seconds"] for r in runs)
        result = dict(runs[0])
        result["cpu_seconds"] = times[len(times) // 2]
        result["cpu_all"] = [r["cpu_seconds"] for r in runs]
        result["max_rss_kib"] = max(r["max_rss_kib"] for r in runs)
        print(json.dumps(result))
    elif mode == "pty-cpu":
        cwd = options[options.index("--cwd") + 1] if "--cwd" in options else None
        print(json.dumps(run_pty_cpu(cmd, cwd)))
    elif mode == "pty":
        print(json.dumps(run_pty(float(options[0]), cmd)))
    else:
        sys.exit("usage: measure.py cpu|pty-cpu|pty [SECONDS] -- CMD...")


if __name__ == "__main__":
    main()
