#!/usr/bin/python3
"""A 1/8 picture of large uint16 gzip planes: `kovis image FILE /gzip --scale 8` against GDAL's
`gdal_translate -outsize 12.5% 12.5% -ot Byte -scale` on the same dataset, alternating in the
same run; each figure is the median of the runs, peak memory the sum over kovis and its decoder.
The aim: <= 0.3 x GDAL's time, peak <= 200 MiB at 16384^2 and < 300 MiB at 32768^2.

    bench/decimated_read.py build/release/src/cli/kovis [--runs 3] [--sizes 16384,32768] [--dir DIR]

The plane files (512 x 512 chunks, deflate level 4, a smooth field with noise) are written once
into DIR and kept for later runs; 32768^2 takes about 2 GB of disk. Larger sizes (65536^2: 8 GiB
of values) repeat one compressed chunk of a noiseless field, written directly, so the file stays
small and quick to write while every chunk must still be inflated.
"""
import argparse
import os
import statistics

import zlib

import h5py
import numpy as np

from process_peak import run


def write_plane(path, size):
    with h5py.File(path + ".part", "w") as f:
        data = f.create_dataset("gzip", (size, size), dtype="<u2", chunks=(512, 512), compression="gzip",
                                compression_opts=4)
        cols = np.arange(size, dtype=np.float32)[None, :]
        noise = np.random.default_rng(7)
        for first in range(0, size, 512):
            rows = np.arange(first, first + 512, dtype=np.float32)[:, None]
            radius = np.hypot(rows - size / 2, cols - size / 3) / size
            field = (0.5 + 0.4 * np.sin(radius * 60.0) + 0.1 * (cols / size)) * 40000
            data[first:first + 512, :] = np.clip(field + noise.normal(0, 300, (512, size)), 0, 65535).astype("<u2")
    os.rename(path + ".part", path)


def write_repeated_plane(path, size):
    with h5py.File(path + ".part", "w") as f:
        data = f.create_dataset("gzip", (size, size), dtype="<u2", chunks=(512, 512), compression="gzip",
                                compression_opts=4)
        rows, cols = np.mgrid[0:512, 0:512].astype(np.float32)
        field = (0.5 + 0.4 * np.sin(np.hypot(rows - 256, cols - 200) / 40.0)) * 40000
        stored = zlib.compress(field.astype("<u2").tobytes(), 4)
        for first in range(0, size, 512):
            for column in range(0, size, 512):
                data.id.write_direct_chunk((first, column), stored)
    os.rename(path + ".part", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kovis")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="16384,32768")
    parser.add_argument("--scale", type=int, default=8)
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kovis-bench"))
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    out = os.path.join(args.dir, "decimated.bmp")
    percent = f"{100.0 / args.scale:g}%"
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print(f"{'size':>7}{'kovis wall':>12}{'cpu':>7}{'peak MiB':>10}{'GDAL wall':>11}{'cpu':>7}{'peak MiB':>10}"
          f"{'ratio':>8}{'cpu ratio':>10}")
    for size in (int(s) for s in args.sizes.split(",")):
        plane = os.path.join(args.dir, f"u16_{size}.h5")
        if not os.path.exists(plane):
            print(f"writing {plane} ...", flush=True)
            (write_plane if size <= 32768 else write_repeated_plane)(plane, size)
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(run([args.kovis, "image", plane, "/gzip", "--scale", str(args.scale), "-o", out]))
            theirs.append(run(["gdal_translate", "-q", "-of", "BMP", "-ot", "Byte", "-scale", "-outsize", percent,
                               percent, f"HDF5:{plane}://gzip", out]))
        med = lambda runs, i: statistics.median(r[i] for r in runs)
        print(f"{size:>7}{med(ours, 0):>11.2f}s{med(ours, 1):>6.2f}s{max(r[2] for r in ours):>10.0f}"
              f"{med(theirs, 0):>10.2f}s{med(theirs, 1):>6.2f}s{max(r[2] for r in theirs):>10.0f}"
              f"{med(ours, 0) / med(theirs, 0):>8.3f}{med(ours, 1) / med(theirs, 1):>10.3f}", flush=True)
    print(f"load average at end: {os.getloadavg()[0]:.1f}")
    for leftover in (out, out + ".aux.xml"):
        if os.path.exists(leftover):
            os.remove(leftover)


if __name__ == "__main__":
    main()
