#!/usr/bin/env bash
# Packages a built tree and installs it into a scratch prefix: the .deb holds both programs and
# the desktop files, the install runs. Usage: scripts/check_install.sh [BUILD_DIR] (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/kovis bin/kovis-decoder lib/kovis/libkovis-gdal.so bin/kovis-viewer share/applications/kovis-viewer.desktop \
         share/icons/hicolor/scalable/apps/kovis-viewer.svg share/mime/packages/kovis-viewer.xml; do
  [[ -e "$scratch/prefix/$f" ]] || { echo "check_install: $f not installed" >&2; exit 1; }
done
"$scratch/prefix/bin/kovis" --version >/dev/null
# The installed programs find their decoder and picture encoder: a demo picture as PNG.
"$scratch/prefix/bin/kovis" demo "$scratch/demo" >/dev/null
"$scratch/prefix/bin/kovis" image "$scratch/demo/kwq_l1b_granule.h5" /Data/radiance/band1Radiance -o "$scratch/demo/x.png" >/dev/null
[[ -s "$scratch/demo/x.png" ]] || { echo "check_install: the installed kovis wrote no PNG" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/kovis ./usr/bin/kovis-decoder ./usr/lib/kovis/libkovis-gdal.so ./usr/bin/kovis-viewer ./usr/share/applications/kovis-viewer.desktop; do
  grep -q " $f\$" <<<"$contents" || { echo "check_install: $f missing from $(basename "$deb")" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libhdf5 || { echo "check_install: no HDF5 dependency" >&2; exit 1; }
echo "check_install: $(basename "$deb") and a scratch install are complete"
