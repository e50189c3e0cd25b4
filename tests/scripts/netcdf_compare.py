#!/usr/bin/env python3
"""Compares `kovis table` and `kovis stats` with netCDF4-python's masked and scaled reading.

Writes CF files with netCDF4-python (scale and offset, _Unsigned at every integer width, fill
values inside and outside the region, missing_value, valid ranges, netCDF default fills, small
and large magnitudes), then checks every cell and every statistic, and that each variable's
dimensions are read as netCDF-4 attaches them.
Usage: netcdf_compare.py KOVIS WORKDIR. Exit 77 (skipped) when netCDF4 is not installed.
"""
import os
import subprocess
import sys

try:
    import netCDF4
    import numpy as np
except ImportError:
    sys.exit(77)

KOVIS, WORK = sys.argv[1], sys.argv[2]
FAILURES = []


def write_file(path):
    ds = netCDF4.Dataset(path, "w")
    ds.createDimension("y", 4)
    ds.createDimension("x", 6)
    rng = np.random.default_rng(20)

    def var(name, dtype, data=None, raw=True, **attrs):
        fill = attrs.pop("fill_value", None)
        v = ds.createVariable(name, dtype, ("y", "x"), fill_value=fill)
        for key, value in attrs.items():
            v.setncattr(key, value)
        if data is not None:
            v.set_auto_maskandscale(not raw)
            v[:] = data
        return v

    soil = rng.integers(0, 10000, (4, 6)).astype("i2")
    soil[0, 1] = soil[3, 5] = -9999
    var("soil_moisture", "i2", soil, fill_value=np.int16(-9999), scale_factor=np.float32(0.01),
        add_offset=np.float32(0), units="m3 m-3")
    ht = rng.integers(-32768, 32767, (4, 6)).astype("i2")
    ht[2, 2] = -1
    var("HT", "i2", ht, _Unsigned="true", scale_factor=np.float32(0.3048), add_offset=np.float32(323.0),
        fill_value=np.int16(-1))
    for dtype in ("i1", "i2", "i4", "i8"):
        info = np.iinfo(dtype)
        data = rng.integers(info.min, info.max, (4, 6), dtype=dtype, endpoint=True)
        data[1, 1] = -2
        var("u_" + dtype, dtype, data, _Unsigned="true", fill_value=np.array(-2, dtype))
    tiny = (1e-12 + np.arange(24).reshape(4, 6) * 7.8e-10).astype("f4")
    var("cmip", "f4", tiny, fill_value=np.float32(1e20))
    wide = np.array([10.0 ** e for e in np.linspace(-30, 30, 24)]).reshape(4, 6)
    wide[0, 0] = -1e30
    var("wide", "f8", wide, missing_value=np.float64(-1e30))
    ranged = np.arange(24, dtype="i2").reshape(4, 6) - 4
    var("ranged", "i2", ranged, valid_range=np.array([0, 15], "i2"), scale_factor=np.float64(2.5))
    var("minmax", "f4", np.linspace(-1, 1, 24, dtype="f4").reshape(4, 6), valid_min=np.float32(-0.5),
        valid_max=np.float32(0.75))
    ub = rng.integers(0, 255, (4, 6)).astype("u1")
    var("ubyte", "u1", ub, valid_max=np.uint8(200))
    # Written in part only: the rest holds netCDF's default fill.
    part = ds.createVariable("partial", "f4", ("y", "x"))
    part[0:2, :] = np.arange(12, dtype="f4").reshape(2, 6)
    parti = ds.createVariable("partial_int", "i4", ("y", "x"))
    parti[1:3, 2:5] = np.arange(6, dtype="i4").reshape(2, 3)
    ds.close()


def run(*args):
    result = subprocess.run([KOVIS, *args], capture_output=True, text=True)
    if result.returncode != 0:
        FAILURES.append("kovis %s: status %d %s" % (" ".join(args), result.returncode, result.stderr))
        return None
    return result.stdout


def check_table(path, name, masked, region):
    (x0, y0, w, h) = region
    out = run("table", path, name, "--exponent", "--decimals", "17", "--digits", "1",
              "--start", "%d,%d" % (x0, y0), "--size", "%d,%d" % (w, h))
    if out is None:
        return
    rows = out.split("\n")[:-1]
    expected = masked[y0:y0 + h, x0:x0 + w]
    if len(rows) != h:
        FAILURES.append("%s: %d rows, expected %d" % (name, len(rows), h))
        return
    for r, row in enumerate(rows):
        cells = row.split(",")
        for c, cell in enumerate(cells):
            want = expected[r, c]
            where = "%s[%d,%d]" % (name, y0 + r, x0 + c)
            if want is np.ma.masked:
                if cell != "":
                    FAILURES.append("%s: %r, expected no data" % (where, cell))
            elif cell == "":
                FAILURES.append("%s: no data, expected %r" % (where, want))
            elif np.issubdtype(expected.dtype, np.integer):
                if int(cell) != int(want):
                    FAILURES.append("%s: %s, expected %d" % (where, cell, want))
            elif float(cell) != float(want):
                FAILURES.append("%s: %s, expected %r" % (where, cell, float(want)))


def check_stats(path, name, masked):
    out = run("stats", path, name)
    if out is None:
        return
    got = dict(line.split(" ", 1) for line in out.strip().split("\n"))
    valid = masked.compressed().astype("f8")
    valid = valid[np.isfinite(valid)]
    want = {"count": len(valid), "nodata": masked.size - len(valid)}
    for key in ("count", "nodata"):
        if int(got[key]) != want[key]:
            FAILURES.append("%s stats %s: %s, expected %d" % (name, key, got[key], want[key]))
    if len(valid) == 0:
        return
    figures = {"min": valid.min(), "max": valid.max(), "mean": valid.mean(), "std": valid.std(),
               "median": np.median(valid)}
    for key, value in figures.items():
        exact = key in ("min", "max")
        text = float(got[key])
        if exact and masked.dtype == np.float32:  # printed as the shortest text of the float
            close = np.float32(text) == np.float32(value)
        else:
            close = text == value if exact else np.isclose(text, value, rtol=1e-9, atol=0)
        if not close:
            FAILURES.append("%s stats %s: %s, expected %r" % (name, key, got[key], value))


def check_dimensions(path, variables):
    """Each variable's dimensions, as netCDF-4 attaches them, print as the paths of their scales."""
    for name, dims in variables.items():
        out = run("info", path, "/" + name) or ""
        want = "DIMENSION_LIST  vlen  %d  %s" % (len(dims), ", ".join('"/%s"' % d for d in dims))
        if want not in out:
            FAILURES.append("%s: no line %r in kovis info" % (name, want))


def main():
    os.makedirs(WORK, exist_ok=True)
    path = os.path.join(WORK, "cf.nc")
    write_file(path)
    ds = netCDF4.Dataset(path)
    for name in ds.variables:
        if name in ("x", "y"):
            continue
        masked = np.ma.masked_array(ds[name][:])
        masked = np.ma.masked_array(masked.data, np.ma.getmaskarray(masked))
        for region in ((0, 0, 6, 4), (2, 1, 3, 2)):
            check_table(path, name, masked, region)
        check_stats(path, name, masked)
    check_dimensions(path, {name: ds[name].dimensions for name in ("soil_moisture", "partial")})
    ds.close()
    for failure in FAILURES:
        print(failure)
    print("%d difference(s)" % len(FAILURES))
    return 1 if FAILURES else 0


sys.exit(main())
