#!/usr/bin/env python3
"""A 10^7-point 1-D dataset in the viewer: time from the command to the first painted plot and the
peak memory of the viewer process, medians of several runs, against a baseline measured in the
same run: h5py reading the same dataset into a float64 numpy array (what the plot holds).

usage: bench/gui_first_plot.py build/release/bench/gui_first_plot [RUNS]
"""
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile

import h5py
import numpy as np

HARNESS = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
N = 10_000_000

BASELINE = """
import sys, time, resource, h5py, numpy as np
t = time.perf_counter()
with h5py.File(sys.argv[1], "r") as f:
    v = f["series"][...].astype(np.float64)
print((time.perf_counter() - t) * 1e3, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024, float(v.max()))
"""

with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "series.h5")
    with h5py.File(path, "w") as f:
        x = np.arange(N, dtype=np.float64)
        f["series"] = (np.sin(x / 5000.0) + 0.01 * np.random.default_rng(1).standard_normal(N)).astype(np.float32)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    plot_ms, plot_mib, base_ms, base_mib = [], [], [], []
    for _ in range(RUNS):
        out = subprocess.run([HARNESS, path, "/series"], capture_output=True, text=True, env=env, check=True).stdout
        command, first, points, peak = map(float, re.findall(r"[\d.]+", out)[:4])
        plot_ms.append(first - command)
        plot_mib.append(peak)
        base = subprocess.run([sys.executable, "-c", BASELINE, path], capture_output=True, text=True, check=True)
        ms, mib, _ = map(float, base.stdout.split())
        base_ms.append(ms)
        base_mib.append(mib)
    p, b = statistics.median(plot_ms), statistics.median(base_ms)
    pm, bm = statistics.median(plot_mib), statistics.median(base_mib)
    print(f"10^7 float32 points, {RUNS} runs, medians; points drawn {int(points)}")
    print(f"  viewer: command to first plot {p:.0f} ms, peak memory {pm:.0f} MiB")
    print(f"  h5py + numpy read to float64:   {b:.0f} ms, peak memory {bm:.0f} MiB")
    print(f"  ratio time {p / b:.2f}, memory {pm / bm:.2f}")
