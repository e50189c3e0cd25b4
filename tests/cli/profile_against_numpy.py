#!/usr/bin/env python3
"""`kovis profile` against numpy: lines, columns, regions, spectra, 1-D data, scale and offset,
_Unsigned and no-data, on files written here with h5py.

usage: profile_against_numpy.py KOVIS
"""
import os
import subprocess
import sys
import tempfile

import h5py
import numpy as np

KOVIS = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([KOVIS, "--in-process", "profile", *args], capture_output=True, text=True)


def parse(text):
    index, values = [], []
    for line in text.splitlines():
        i, v = line.split(",")
        index.append(int(i))
        values.append(np.nan if v == "" else float(v))
    return np.array(index), np.array(values)


def check(name, args, expected_index, expected_values):
    result = run(*args)
    if result.returncode != 0:
        failures.append(f"{name}: status {result.returncode}: {result.stderr}")
        return
    index, values = parse(result.stdout)
    expected_values = np.asarray(expected_values, dtype=np.float64)
    if not np.array_equal(index, np.asarray(expected_index)):
        failures.append(f"{name}: index {index[:8]}... expected {np.asarray(expected_index)[:8]}...")
    elif not np.allclose(values, expected_values, rtol=1e-6, atol=0, equal_nan=True):
        failures.append(f"{name}: values {values[:8]}... expected {expected_values[:8]}...")


def refused(name, args):
    result = run(*args)
    if result.returncode != 2 or not result.stderr:
        failures.append(f"{name}: expected a refusal, got status {result.returncode}")


def cf_physical(stored, attrs, unsigned=False):
    """What netCDF4-python's masked and scaled reading gives, with NaN for masked."""
    data = stored.astype(np.float64)
    if unsigned:
        data = stored.view(stored.dtype.str.replace("i", "u")).astype(np.float64)
    mask = ~np.isfinite(data)
    for key in ("_FillValue", "missing_value"):
        if key in attrs:
            mask |= data == float(np.asarray(attrs[key]).ravel()[0])
    if "valid_range" in attrs:
        low, high = attrs["valid_range"]
        mask |= (data < low) | (data > high)
    data = data * attrs.get("scale_factor", 1.0) + attrs.get("add_offset", 0.0)
    data[mask] = np.nan
    return data


with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "profiles.h5")
    rng = np.random.default_rng(7)
    cube = rng.integers(-3000, 30000, size=(4, 30, 50), dtype=np.int16)
    cube[1, 5, 7] = -999
    cube_attrs = {"scale_factor": 0.01, "add_offset": 5.0, "_FillValue": np.int16(-999), "units": "K"}
    ramp = np.linspace(-1.5, 7.25, 1001).astype(np.float32)
    ramp[10] = np.nan
    unsigned = rng.integers(-128, 128, size=(6, 9), dtype=np.int8)
    plane5 = rng.random((2, 3, 4, 5, 6))
    with h5py.File(path, "w") as f:
        d = f.create_dataset("cube", data=cube)
        for k, v in cube_attrs.items():
            d.attrs[k] = v
        f.create_dataset("ramp", data=ramp)
        u = f.create_dataset("unsigned", data=unsigned)
        u.attrs["_Unsigned"] = "true"
        f.create_dataset("five", data=plane5)
        f.create_dataset("text", data=np.array([b"a", b"b"]))
        f.create_dataset("one", data=np.float64(3.0))

    physical = cf_physical(cube, cube_attrs)
    # Plane 3-2 at slice 1 (the default plane: the last two dimensions, first one cut at --slice).
    check("line", ["--slice", "1=1", "--line", "5", path, "cube"], np.arange(50), physical[1, 5, :])
    check("column", [path, "cube", "--slice=1=2", "--pixel", "7"], np.arange(30), physical[2, :, 7])
    check("line region", [path, "cube", "--line", "3", "--start", "4,0", "--size", "40,30", "--stride", "3,1"],
          np.arange(4, 44, 3)[: 40 // 3], physical[0, 3, 4:44:3][: 40 // 3])
    check("column region and scale", [path, "cube", "--pixel", "9", "--start", "0,2", "--size", "50,25",
                                      "--stride", "1,2", "--scale", "2"],
          np.arange(2, 27, 4)[: 25 // 2 // 2], physical[0, 2:27:4, 9][: 25 // 2 // 2])
    check("spectrum", [path, "cube", "--spectrum", "7,5"], np.arange(4), physical[:, 5, 7])
    check("spectrum on plane 3-1", [path, "cube", "--plane", "3-1", "--slice", "2=11", "--spectrum", "8,2",
                                    "--along", "2"], np.arange(30), physical[2, :, 8])
    check("raw", [path, "cube", "--raw", "--spectrum", "7,5"], np.arange(4),
          np.where(cube[:, 5, 7] == -999, np.nan, cube[:, 5, 7]))
    check("1-D", [path, "ramp"], np.arange(1001), np.where(np.isnan(ramp), np.nan, ramp))
    check("1-D region", [path, "ramp", "--start", "0,100", "--size", "1,50", "--stride", "1,7"],
          np.arange(100, 150, 7)[: 50 // 7], ramp[100:150:7][: 50 // 7])
    check("_Unsigned", [path, "unsigned", "--line", "2"], np.arange(9), unsigned.view(np.uint8)[2, :])
    check("5-D spectrum along the second", [path, "five", "--slice", "1=1", "--slice", "3=2", "--spectrum", "4,3",
                                            "--along", "2"], np.arange(3), plane5[1, :, 2, 3, 4])

    # A float32 value prints as the float it is: the text reads back to the stored float exactly.
    first = run(path, "ramp").stdout.splitlines()[1]
    if np.float32(first.split(",")[1]) != ramp[1] or len(first) > 20:
        failures.append(f"float text: {first!r} for {ramp[1]!r}")
    if run(path, "ramp").stdout.splitlines()[10] != "10,":
        failures.append("no-data: expected an empty value on line 10")

    refused("line outside", [path, "cube", "--line", "30"])
    refused("pixel outside", [path, "cube", "--pixel", "50"])
    refused("two kinds", [path, "cube", "--line", "1", "--pixel", "1"])
    refused("no kind on a cube", [path, "cube"])
    refused("spectrum of 1-D", [path, "ramp", "--spectrum", "0,0"])
    refused("line of 1-D", [path, "ramp", "--line", "0"])
    refused("along an axis", [path, "cube", "--spectrum", "1,1", "--along", "3"])
    refused("strings", [path, "text"])
    refused("scalar", [path, "one"])
    refused("missing dataset", [path, "nothing"])

    out = os.path.join(tmp, "out.csv")
    result = run(path, "ramp", "-o", out)
    with open(out) as written:
        if result.returncode != 0 or written.read() != run(path, "ramp").stdout:
            failures.append("-o: the file differs from standard output")

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
