#!/usr/bin/env bash
# Installs every Debian package that building, testing and running need, when it is missing.
# Idempotent: silent and quick when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libhdf5-dev hdf5-tools libaec-dev zlib1g-dev libdeflate-dev
  qt6-base-dev libqt6printsupport6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libopencv-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-ipafont-gothic
  python3-h5py python3-numpy time
  qt6-charts-dev libqt6opengl6-dev libgdal-dev gdal-bin python3-gdal python3-netcdf4 netcdf-bin
  hdf5-filter-plugin bitshuffle hdf5-plugin-lzf hdf5-filter-plugin-blosc-serial
  hdf5-filter-plugin-zfp-serial libcurl4-openssl-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}" >&2
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
