#!/usr/bin/python3
"""End to end from file to picture: `kovis image FILE /DATASET --stretch minmax -o OUT.bmp` against
the same render in h5py + numpy (render_numpy.py), on an 8192 x 8192 float32 plane stored
contiguously and gzip-chunked, in the same run. Runs alternate between the two so that the load of
a shared machine falls on both alike; each figure is the median of the runs, and the ratio is
kovis / numpy (the aim is <= 0.2).

    bench/end_to_end.py build/release/src/cli/kovis [--runs 5] [--size 8192] [--dir DIR]

The plane file is written once into DIR (by make_planes.py) and kept for later runs.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    """Wall seconds, cpu seconds (user + system) and peak resident MiB of one child process."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(command)}\n{err}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kovis")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--size", type=int, default=8192)
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kovis-bench"))
    parser.add_argument("--datasets", default="contig,gzip")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    planes = os.path.join(args.dir, f"planes{args.size}.h5")
    if not os.path.exists(planes):
        print(f"writing {planes} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_planes.py"), planes + ".part", "--size",
                        str(args.size)], check=True)
        os.rename(planes + ".part", planes)
    out = os.path.join(args.dir, "out.bmp")
    input_mib = args.size * args.size * 4 / 2**20
    picture_mib = ((args.size * 3 + 3) & ~3) * args.size / 2**20
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print(f"{'dataset':<14}{'kovis wall':>11}{'cpu':>7}{'peak MiB':>10}{'numpy wall':>12}{'cpu':>7}"
          f"{'peak MiB':>10}{'ratio':>8}{'cpu ratio':>10}")
    for dataset in args.datasets.split(","):
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(run([args.kovis, "image", planes, "/" + dataset, "--stretch", "minmax", "-o", out]))
            theirs.append(run([sys.executable, os.path.join(HERE, "render_numpy.py"), planes, "/" + dataset, out]))
        med = lambda runs, i: statistics.median(r[i] for r in runs)
        print(f"{dataset:<14}{med(ours, 0):>10.2f}s{med(ours, 1):>6.2f}s{max(r[2] for r in ours):>10.0f}"
              f"{med(theirs, 0):>11.2f}s{med(theirs, 1):>6.2f}s{max(r[2] for r in theirs):>10.0f}"
              f"{med(ours, 0) / med(theirs, 0):>8.3f}{med(ours, 1) / med(theirs, 1):>10.3f}")
    print(f"input {input_mib:.0f} MiB + picture {picture_mib:.0f} MiB: peak aim <= {1.1 * (input_mib + picture_mib):.0f} MiB")
    print(f"load average at end: {os.getloadavg()[0]:.1f}")
    os.remove(out)


if __name__ == "__main__":
    main()
