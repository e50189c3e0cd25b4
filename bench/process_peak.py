"""Runs one command and measures it as a whole: wall seconds, cpu seconds (user + system of the
command and every process it started, the decoder included) and the peak memory of the tree: the
sum of each process's own high-water mark (VmHWM), sampled every 10 ms while it runs. A process
reports only its own peak, so `ru_maxrss` alone would miss the decoder's (or, for children, give
the largest instead of the sum)."""
import os
import subprocess
import sys
import time


def _descendants(root):
    found, pending = [], [root]
    while pending:
        pid = pending.pop()
        found.append(pid)
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/children") as f:
                    pending.extend(int(child) for child in f.read().split())
        except OSError:
            pass
    return found


def _high_water_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(command, stdout=subprocess.DEVNULL):
    """(wall s, cpu s, peak MiB summed over the process tree) of one run; exits on failure."""
    before = os.times()
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=stdout, stderr=subprocess.PIPE)
    peaks = {}
    while child.poll() is None:
        for pid in _descendants(child.pid):
            kib = _high_water_kib(pid)
            if kib is not None:
                peaks[pid] = max(peaks.get(pid, 0), kib)
        time.sleep(0.01)
    wall = time.perf_counter() - start
    after = os.times()
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if child.returncode != 0:
        sys.exit(f"failed ({child.returncode}): {' '.join(command)}\n{err}")
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu, sum(peaks.values()) / 1024.0
