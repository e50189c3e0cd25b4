#!/usr/bin/env python3
"""The baseline of the end-to-end benchmark: the render `kovis image FILE DATASET --stretch minmax`
does, written the way a scientist would with h5py and numpy: read the plane, stretch min..max to
0..255, write a 24-bit grey bottom-up BMP."""
import struct
import sys

import h5py
import numpy as np


def render(path: str, dataset: str, output: str) -> None:
    with h5py.File(path, "r") as f:
        data = f[dataset][...]
    finite = data[np.isfinite(data)]
    lo, hi = float(finite.min()), float(finite.max())
    gain = 255.0 / (hi - lo) if hi > lo else 1.0
    grey = np.clip((data.astype(np.float64) - lo) * gain + 0.5, 0, 255).astype(np.uint8)
    height, width = grey.shape
    stride = (width * 3 + 3) & ~3
    pixels = np.zeros((height, stride), dtype=np.uint8)
    pixels[:, 0:width * 3] = np.repeat(grey[::-1], 3, axis=1)
    header = b"BM" + struct.pack("<IHHI", 54 + pixels.nbytes, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, pixels.nbytes, 0, 0, 0, 0)
    with open(output, "wb") as out:
        out.write(header + info)
        out.write(pixels.tobytes())


if __name__ == "__main__":
    render(sys.argv[1], sys.argv[2], sys.argv[3])
