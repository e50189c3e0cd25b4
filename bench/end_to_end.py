#!/usr/bin/python3
"""End to end from file to picture: `kovis image FILE /DATASET --stretch minmax -o OUT.bmp` on an
8192 x 8192 float32 plane stored contiguously and gzip-chunked, against three anchors run in the
same loop:
  numpy  the same render in h5py + numpy (render_numpy.py: the same sampled statistics, so the
         same picture byte for byte; the script checks it)
  GDAL   `gdal_translate -of BMP -ot Byte -scale`, the tool an Earth-observation user reaches for
         (its stretch takes the whole plane, so its picture differs)
  floor  reading the dataset's stored bytes from the page cache and writing a file of the
         picture's size (contiguous only; for compressed data the decoding is the work)
Runs alternate so that the load of a shared machine falls on all alike; each figure is the median
of the runs; cpu is user + system of the whole process tree; peak memory is the sum of each
process's own high-water mark (kovis and its decoder).

    bench/end_to_end.py build/release/src/cli/kovis [--runs 5] [--size 8192] [--dir DIR]

The plane file is written once into DIR (by make_planes.py) and kept for later runs. With
--sizes 2048,4096,8192,16384 the contiguous render is measured at each size and its cost per
pixel is printed relative to the first.
"""
import argparse
import filecmp
import os
import statistics
import subprocess
import sys

import h5py

from process_peak import run

HERE = os.path.dirname(os.path.abspath(__file__))


def planes_file(directory, size):
    planes = os.path.join(directory, f"planes{size}.h5")
    if not os.path.exists(planes):
        print(f"writing {planes} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_planes.py"), planes + ".part", "--size", str(size)],
                       check=True)
        os.rename(planes + ".part", planes)
    return planes


def floor_command(planes, dataset, out, picture_bytes):
    with h5py.File(planes, "r") as f:
        offset, stored = f[dataset].id.get_offset(), f[dataset].id.get_storage_size()
    if offset is None:
        return None
    return ["sh", "-c", f"dd if={planes} of=/dev/null bs=4M iflag=skip_bytes,count_bytes skip={offset} "
                        f"count={stored} status=none && head -c {picture_bytes} /dev/zero > {out}"]


def median(runs, i):
    return statistics.median(r[i] for r in runs)


def compare(args):
    planes = planes_file(args.dir, args.size)
    out, numpy_out = os.path.join(args.dir, "out.bmp"), os.path.join(args.dir, "numpy.bmp")
    input_mib = args.size * args.size * 4 / 2**20
    picture_bytes = ((args.size * 3 + 3) & ~3) * args.size + 54
    print(f"{'dataset':<14}{'anchor':<7}{'kovis wall':>11}{'cpu':>7}{'peak MiB':>10}{'anchor wall':>12}{'cpu':>7}"
          f"{'peak MiB':>10}{'ratio':>8}{'cpu ratio':>10}")
    for dataset in args.datasets.split(","):
        anchors = {
            "numpy": [sys.executable, os.path.join(HERE, "render_numpy.py"), planes, "/" + dataset, numpy_out],
            "GDAL": ["gdal_translate", "-q", "-of", "BMP", "-ot", "Byte", "-scale", f"HDF5:{planes}://{dataset}",
                     os.path.join(args.dir, "gdal.bmp")],
        }
        floor = floor_command(planes, "/" + dataset, os.path.join(args.dir, "floor.bin"), picture_bytes)
        if floor:
            anchors["floor"] = floor
        ours, theirs = [], {name: [] for name in anchors}
        for _ in range(args.runs):
            ours.append(run([args.kovis, "image", planes, "/" + dataset, "--stretch", "minmax", "-o", out]))
            for name, command in anchors.items():
                theirs[name].append(run(command))
        for name, runs in theirs.items():
            print(f"{dataset:<14}{name:<7}{median(ours, 0):>10.2f}s{median(ours, 1):>6.2f}s{max(r[2] for r in ours):>10.0f}"
                  f"{median(runs, 0):>11.2f}s{median(runs, 1):>6.2f}s{max(r[2] for r in runs):>10.0f}"
                  f"{median(ours, 0) / median(runs, 0):>8.3f}{median(ours, 1) / median(runs, 1):>10.3f}")
        print(f"{'':<14}kovis and numpy pictures {'identical' if filecmp.cmp(out, numpy_out, shallow=False) else 'DIFFER'}")
    picture_mib = picture_bytes / 2**20
    print(f"input {input_mib:.0f} MiB + picture {picture_mib:.0f} MiB: peak aim <= "
          f"{0.6 * (input_mib + picture_mib):.0f} MiB")
    for name in ("out.bmp", "numpy.bmp", "gdal.bmp", "gdal.bmp.aux.xml", "floor.bin"):
        if os.path.exists(os.path.join(args.dir, name)):
            os.remove(os.path.join(args.dir, name))


def scaling(args):
    out = os.path.join(args.dir, "out.bmp")
    first = None
    print(f"{'size':>7}{'wall':>9}{'cpu':>8}{'peak MiB':>10}{'wall per pixel vs first':>26}")
    for size in (int(s) for s in args.sizes.split(",")):
        planes = planes_file(args.dir, size)
        runs = [run([args.kovis, "image", planes, "/contig", "--stretch", "minmax", "-o", out]) for _ in range(args.runs)]
        per_pixel = median(runs, 0) / (size * size)
        first = first or per_pixel
        print(f"{size:>7}{median(runs, 0):>8.2f}s{median(runs, 1):>7.2f}s{max(r[2] for r in runs):>10.0f}"
              f"{per_pixel / first:>26.2f}", flush=True)
    os.remove(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kovis")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--size", type=int, default=8192)
    parser.add_argument("--sizes", help="measure the scaling of contiguous renders over these sizes instead")
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kovis-bench"))
    parser.add_argument("--datasets", default="contig,gzip")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    if args.sizes:
        scaling(args)
    else:
        compare(args)
    print(f"load average at end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
