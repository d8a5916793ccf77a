#!/usr/bin/env python3
"""The arrival bench: how soon a waiting Tolvar runs its command once the
file comes, beside inotifywait in the same run, and what the watch costs.

  arrival.py BUILD_DIR DISK_DIR

- Time to find, on tmpfs and on DISK_DIR's file system, at /D:30 and /D:1:
  30 waiters of each kind, each in a directory of its own, the file moved
  into place by this script at a random moment of the interval; measured
  from just before the rename to the first instruction of the command the
  waiter runs (tolvar_arrival_helper stamp, on the same monotonic clock).
- A storm: 10,000 unrelated files a second made in the directory while
  Tolvar waits there (the watch on, and off), beside inotifywait; the
  processor time each spends, and how soon the file is found.
- Many waiters: TOLVAR_BENCH_WAITERS (10,000) waiting at /D:1, the share of
  one core they use together, and how many got an inotify watch.
Prints markdown tables.
"""
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build, disk = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
tolvar = os.path.join(build, "tolvar")
helper = os.path.join(build, "tolvar_arrival_helper")
arrivals = 30
environment = dict(os.environ, PATH=build + ":" + os.environ["PATH"], TOLVAR_DELIVERY="run")
# One pipe, never written, is every waiter's standard input: no key comes.
silent_input, keep_open = os.pipe()


def spawn(command, cwd, extra=None, stdout=None):
    env = dict(environment, **(extra or {}))
    return subprocess.Popen(command, cwd=cwd, env=env, stdin=silent_input,
                            stdout=stdout or subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def tolvar_waiter(directory, interval, extra=None):
    return spawn([tolvar, "/F:REPORT.TXT", "/R:tolvar_arrival_helper stamp found.stamp",
                  "/D:%d" % interval], directory, extra)


def inotify_waiter(directory):
    return spawn(["sh", "-c", "inotifywait -qq -e moved_to -e close_write . &&"
                  " exec tolvar_arrival_helper stamp found.stamp"], directory)


def stamp_of(directory, limit):
    path = os.path.join(directory, "found.stamp")
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            with open(path) as stamp:
                text = stamp.read()
            if text.endswith("\n"):
                return int(text)
        except OSError:
            pass
        time.sleep(0.005)
    return None


def percentile(values, share):
    ordered = sorted(values)
    return ordered[max(0, -(-len(ordered) * share // 100) - 1)]


def deliver(stage, directory, name):
    """Moves a written file into place; the monotonic nanosecond just before."""
    part = os.path.join(stage, name)
    with open(part, "w") as f:
        f.write("contents")
    at = time.monotonic_ns()
    os.rename(part, os.path.join(directory, "report.txt"))
    return at


# The fallback beside them: with the watch off the loop is as where nothing
# can be watched, and the file waits for the next test.
KINDS = ("tolvar", "inotifywait", "tolvar, watch off")
WATCH_OFF = {"TOLVAR_ARRIVAL_WATCH": "off"}


def time_to_find(base, interval):
    """Latencies in ms of tolvar and inotifywait, one arrival each per waiter."""
    root = tempfile.mkdtemp(prefix="arrival-", dir=base)
    stage = os.path.join(root, "stage")
    os.mkdir(stage)
    waiters = []
    for kind in KINDS:
        for i in range(arrivals):
            directory = os.path.join(root, "waiter-%d-%d" % (KINDS.index(kind), i))
            os.mkdir(directory)
            if kind == "inotifywait":
                process = inotify_waiter(directory)
            else:
                process = tolvar_waiter(directory, interval, WATCH_OFF if "off" in kind else None)
            waiters.append((kind, directory, process))
    # Every waiter has made its first test (and inotifywait its watch) by
    # then; each file comes at a random moment of the interval after it.
    settle = 2.0
    begin = time.monotonic()
    plan = sorted((begin + settle + random.uniform(0, interval), n) for n in range(len(waiters)))
    moments = {}
    for when, n in plan:
        time.sleep(max(0.0, when - time.monotonic()))
        moments[n] = deliver(stage, waiters[n][1], "part-%d" % n)
    found = {kind: [] for kind in KINDS}
    for n, (kind, directory, process) in enumerate(waiters):
        stamp = stamp_of(directory, interval + 10)
        if stamp is not None:
            found[kind].append((stamp - moments[n]) / 1e6)
        if process.poll() is None:
            process.kill()
        process.wait()
    shutil.rmtree(root, ignore_errors=True)
    return found


def cpu_seconds(pid):
    """Processor time so far, to the nanosecond (the scheduler's own count:
    /proc's stat counts in ticks of 10 ms, more than a waiter spends)."""
    with open("/proc/%d/schedstat" % pid) as stat:
        return int(stat.read().split()[0]) / 1e9


def storm(base, seconds=12, rate=10000):
    root = tempfile.mkdtemp(prefix="storm-", dir=base)
    stage = os.path.join(root, "stage")
    os.mkdir(stage)
    directory = os.path.join(root, "busy")
    os.mkdir(directory)
    runs = {}
    for name, extra in (("tolvar, watch on", None), ("tolvar, watch off", WATCH_OFF)):
        runs[name] = spawn([tolvar, "/F:REPORT.TXT", "/R:tolvar_arrival_helper stamp %s.stamp" %
                            name.split()[-1], "/D:30"], directory, extra)
    # Told of the same events as Tolvar's watch, and left to filter them.
    runs["inotifywait"] = spawn(["sh", "-c", "exec inotifywait -qq -e moved_to -e close_write"
                                 " -e create --include 'report\\.txt$' ."], directory)
    time.sleep(1.5)
    stormer = subprocess.Popen([helper, "storm", directory, str(rate), str(seconds)],
                               stdout=subprocess.PIPE, text=True)
    start = {name: cpu_seconds(p.pid) for name, p in runs.items()}
    began = time.monotonic()
    time.sleep(seconds - 2 + random.uniform(-1, 1))
    # Processor time over the storm so far, before the file ends the waits.
    spent = {name: cpu_seconds(p.pid) - start[name] for name, p in runs.items()}
    elapsed = time.monotonic() - began
    arrival = deliver(stage, directory, "part")
    path = os.path.join(directory, "on.stamp")
    end = time.monotonic() + 5
    while not os.path.exists(path) and time.monotonic() < end:
        time.sleep(0.002)
    try:
        stamp = int(open(path).read())
    except (OSError, ValueError):
        stamp = None
    achieved = stormer.communicate()[0].strip()
    for p in runs.values():
        if p.poll() is None:
            p.kill()
        p.wait()
    shutil.rmtree(root, ignore_errors=True)
    latency = (stamp - arrival) / 1e6 if stamp else None
    return {name: value / elapsed for name, value in spent.items()}, latency, achieved


def many_waiters(base, count):
    root = tempfile.mkdtemp(prefix="many-", dir=base)
    waiters = []
    for i in range(count):
        waiters.append(spawn([tolvar, "/F:ABSENT-%d.TXT" % i, "/D:1"], root,
                             {"TOLVAR_DELIVERY": "none"}))
    time.sleep(10)
    live = [p for p in waiters if p.poll() is None]
    first = {p.pid: cpu_seconds(p.pid) for p in live}
    begin = time.monotonic()
    time.sleep(30)
    spent = 0.0
    for p in live:
        try:
            spent += cpu_seconds(p.pid) - first[p.pid]
        except OSError:
            pass
    cores = spent / (time.monotonic() - begin)
    watched = 0
    for p in live:
        try:
            watched += any(os.readlink("/proc/%d/fd/%s" % (p.pid, fd)) == "anon_inode:inotify"
                           for fd in os.listdir("/proc/%d/fd" % p.pid))
        except OSError:
            pass
    for p in waiters:
        p.send_signal(signal.SIGTERM)
    for p in waiters:
        p.wait()
    shutil.rmtree(root, ignore_errors=True)
    return cores, watched, len(live)


def main():
    if shutil.which("inotifywait") is None:
        print("(inotifywait is missing: the arrival bench needs it beside Tolvar)")
        return
    tmpfs = "/dev/shm" if os.path.isdir("/dev/shm") else None
    places = [("tmpfs", tmpfs)] if tmpfs else []
    places.append(("disk (%s)" % disk, disk))
    print("Time to find: from the file moved into place to the first instruction of the /R:")
    print("command, %d arrivals each at a random moment of the interval, in ms" % arrivals)
    print("| file system | interval | tolvar median | tolvar p99 | inotifywait median"
          " | inotifywait p99 | median ratio | target | watch off (fallback) median |")
    for name, base in places:
        for interval in (30, 1):
            found = time_to_find(base, interval)
            t, i, off = found["tolvar"], found["inotifywait"], found["tolvar, watch off"]
            if len(t) < arrivals or len(i) < arrivals:
                print("| %s | /D:%d | found %d of %d | | found %d of %d | | | |"
                      % (name, interval, len(t), arrivals, len(i), arrivals))
                continue
            print("| %s | /D:%d | %.2f | %.2f | %.2f | %.2f | %.2f | median <= 10, p99 <= 50 | %s |"
                  % (name, interval, statistics.median(t), percentile(t, 99),
                     statistics.median(i), percentile(i, 99),
                     statistics.median(t) / statistics.median(i),
                     "%.0f" % statistics.median(off) if off else "-"))
    print()
    shares, latency, achieved = storm(tmpfs or disk)
    print("A storm of unrelated files (%s a second reached) in the directory waited in, /D:30:"
          % achieved)
    print("share of one core spent over the storm, and the time to find the file that came in it")
    print("| waiter | share of a core |")
    for name, share in shares.items():
        print("| %s | %.4f |" % (name, share))
    print("time to find in the storm (watch on): %s ms (target: share <= 0.05, found within 50 ms)"
          % ("%.2f" % latency if latency is not None else "not found"))
    print()
    count = int(os.environ.get("TOLVAR_BENCH_WAITERS", "10000"))
    if count > 0:
        cores, watched, live = many_waiters(disk, count)
        limit = open("/proc/sys/fs/inotify/max_user_instances").read().strip()
        print("%d waiters at /D:1 (the watch on), each for its own absent name in one directory:"
              % count)
        print("| waiting | share of one core, all together | with an inotify watch"
              " | max_user_instances | target |")
        print("| %d | %.3f | %d | %s | <= 0.25 |" % (live, cores, watched, limit))
        print("(the rest found no inotify instance left and test at their interval, as without a watch)")


main()
