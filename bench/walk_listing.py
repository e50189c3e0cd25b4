#!/usr/bin/python3
"""The walk of a wide group: `kovis ls FILE` against `h5ls -r FILE` on a file of 100,000 one-element
int32 datasets in one group, alternating in the same run; each figure is the median of the runs
(cpu: user + system of the process tree, kovis's decoder included). The aim: <= 1.0 x h5ls.

    bench/walk_listing.py build/release/src/cli/kovis [--runs 5] [--count 100000] [--dir DIR]

The file is written once into DIR and kept for later runs.
"""
import argparse
import os
import statistics
import subprocess

import h5py
import numpy as np

from process_peak import run


def many_file(directory, count):
    path = os.path.join(directory, f"many{count}.h5")
    if not os.path.exists(path):
        with h5py.File(path + ".part", "w") as f:
            group = f.create_group("g")
            for i in range(count):
                group.create_dataset(f"d{i:06d}", data=np.array([i], dtype="<i4"))
        os.rename(path + ".part", path)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kovis")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=100000)
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kovis-bench"))
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    path = many_file(args.dir, args.count)
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    ours, theirs = [], []
    for _ in range(args.runs):
        ours.append(run([args.kovis, "ls", path], stdout=subprocess.DEVNULL))
        theirs.append(run(["h5ls", "-r", path], stdout=subprocess.DEVNULL))
    wall = statistics.median(r[0] for r in ours), statistics.median(r[0] for r in theirs)
    cpu = statistics.median(r[1] for r in ours), statistics.median(r[1] for r in theirs)
    print(f"kovis ls {wall[0]:.2f} s wall {cpu[0]:.2f} s cpu; h5ls -r {wall[1]:.2f} s wall {cpu[1]:.2f} s cpu; "
          f"ratio {wall[0] / wall[1]:.2f} wall, {cpu[0] / cpu[1]:.2f} cpu")
    print(f"load average at end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
