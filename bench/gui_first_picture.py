#!/usr/bin/python3
"""The viewer from start to first picture of an 8192 x 8192 float32 plane (contiguous and gzip),
through gui_first_picture (a whole viewer process on the offscreen platform, or the X server of
DISPLAY with --xcb). Prints the median over the runs of each moment, in ms since process start.
The aim is a first picture within 2 s on a quiet machine.

    bench/gui_first_picture.py build/release/bench/gui_first_picture [--runs 5] [--dir DIR]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("harness")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--size", type=int, default=8192)
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kovis-bench"))
    parser.add_argument("--datasets", default="contig,gzip")
    parser.add_argument("--xcb", action="store_true", help="use the X server of DISPLAY instead of offscreen")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    planes = os.path.join(args.dir, f"planes{args.size}.h5")
    if not os.path.exists(planes):
        subprocess.run([sys.executable, os.path.join(HERE, "make_planes.py"), planes + ".part", "--size",
                        str(args.size)], check=True)
        os.rename(planes + ".part", planes)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb" if args.xcb else "offscreen")
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    for dataset in args.datasets.split(","):
        moments = {}
        for _ in range(args.runs):
            out = subprocess.run([args.harness, planes, "/" + dataset], env=env, capture_output=True, text=True)
            if out.returncode != 0:
                sys.exit(out.stderr)
            for name, ms in re.findall(r"([a-z ]+) (\d+) ms", out.stdout):
                moments.setdefault(name.strip(), []).append(float(ms))
        print(f"{dataset}: " + ", ".join(f"{k} {statistics.median(v):.0f} ms" for k, v in moments.items()))
    print(f"load average at end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
