#!/usr/bin/env python3
"""The baseline of the end-to-end benchmark: the render `kovis image FILE DATASET --stretch minmax`
does, written the way a scientist would with h5py and numpy: read the plane, stretch to 0..255,
write a 24-bit grey bottom-up BMP. The stretch takes its minimum and maximum from the same sample
grid kovis uses (at most 100 x 100 spaced values of the plane, in single precision), so both
programs draw the same picture byte for byte and the comparison is of equal work."""
import struct
import sys

import h5py
import numpy as np


def sample_step(extent: int) -> int:
    return max(1, extent // min(extent, 100))


def render(path: str, dataset: str, output: str) -> None:
    with h5py.File(path, "r") as f:
        data = f[dataset][...]
    height, width = data.shape
    sample = data[::sample_step(height), ::sample_step(width)].astype(np.float32)
    sample = sample[np.isfinite(sample)]
    if sample.size:
        lo, hi = np.float32(sample.min()), np.float32(sample.max())
        if hi - lo < np.float32(1.1920929e-07):
            hi = lo + np.float32(2.3841858e-07)
        lo, gain = float(lo), 255.0 / (float(hi) - float(lo))
    else:
        lo, gain = 0.0, 1.0
    t = (data.astype(np.float64) - lo) * gain + 0.5
    grey = np.minimum(np.where(t >= 0, t, 0), 255).astype(np.uint8)  # not-a-number becomes 0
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
