#!/usr/bin/env python3
"""Writes the end-to-end benchmark file: one float32 plane stored three ways.

  /contig        contiguous
  /gzip          512 x 512 chunks, deflate level 4
  /gzip_shuffle  512 x 512 chunks, shuffle then deflate level 4

The values are a smooth field (rings and a ramp) with a little noise, so deflate finds about as
much to squeeze as in real radiance planes.
"""
import argparse

import h5py
import numpy as np


def plane(size: int) -> np.ndarray:
    rows = np.arange(size, dtype=np.float32)[:, None]
    cols = np.arange(size, dtype=np.float32)[None, :]
    radius = np.hypot(rows - size / 2, cols - size / 3) / size
    field = 0.5 + 0.4 * np.sin(radius * 60.0) + 0.1 * (cols / size)
    noise = np.random.default_rng(7).normal(0.0, 0.01, (size, size)).astype(np.float32)
    return (field + noise).astype(np.float32)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--size", type=int, default=8192)
    args = parser.parse_args()
    data = plane(args.size)
    chunk = (min(512, args.size), min(512, args.size))
    with h5py.File(args.output, "w") as f:
        f.create_dataset("contig", data=data)
        f.create_dataset("gzip", data=data, chunks=chunk, compression="gzip", compression_opts=4)
        f.create_dataset("gzip_shuffle", data=data, chunks=chunk, compression="gzip", compression_opts=4,
                         shuffle=True)


if __name__ == "__main__":
    main()
