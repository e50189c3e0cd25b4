#!/usr/bin/python3
"""The anchor of gui_first_picture.py: silx (Debian's python3-silx), the viewer an HDF5 user of
the synchrotron world reaches for, from process start to the full picture of the same 8192 x 8192
float32 plane in its Plot2D (offscreen platform, the widget grabbed once the image is added, so the
picture is drawn). Prints the median of the runs in ms since the process was started.

    bench/silx_first_picture.py [--runs 5] [--dir DIR] [--datasets contig,gzip]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

CHILD = r"""
import sys
import h5py
from silx.gui import qt
from silx.gui.plot import Plot2D
app = qt.QApplication([])
plot = Plot2D()
plot.resize(1280, 1024)
plot.show()
with h5py.File(sys.argv[1], "r") as f:
    plot.addImage(f[sys.argv[2]][()])
app.processEvents()
plot.grab()
print("shown", flush=True)
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--size", type=int, default=8192)
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kovis-bench"))
    parser.add_argument("--datasets", default="contig,gzip")
    args = parser.parse_args()
    planes = os.path.join(args.dir, f"planes{args.size}.h5")
    if not os.path.exists(planes):
        sys.exit(f"{planes} is missing: run gui_first_picture.py first, which writes it")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    for dataset in args.datasets.split(","):
        times = []
        for _ in range(args.runs):
            start = time.monotonic()
            out = subprocess.run([sys.executable, "-c", CHILD, planes, "/" + dataset], env=env, capture_output=True,
                                 text=True)
            if out.returncode != 0 or "shown" not in out.stdout:
                sys.exit(out.stderr)
            times.append((time.monotonic() - start) * 1000)
        print(f"{dataset}: silx full picture {statistics.median(times):.0f} ms")
    print(f"load average at end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
