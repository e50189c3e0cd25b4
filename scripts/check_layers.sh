#!/usr/bin/env bash
# Fails when the layering of src/ is broken:
#  - an HDF5 header (hdf5.h, H5Cpp.h, H5*public.h) is included outside src/core/hdf, or a file
#    outside src/core/hdf includes a header of that folder that reaches HDF5 (only HdfFile.h,
#    HdfError.h and H5Writer.h are meant for the layers above);
#  - vector intrinsics, processor checks or threads appear in src/core outside its kernel layer
#    (src/core/parallel);
#  - a GUI file outside the application's own start-up (src/gui/shell, src/app) includes a header
#    of src/gui/shell: windows hand work on through the framework (a HandOff value given to the
#    application object), never by reaching up to the application;
#  - a GDAL header is included outside src/gdal_module (the module core loads apart);
#  - a Qt Charts header is included outside src/gui/plots;
# Prints every offending line. Run from anywhere; exit status 0 when clean.
set -euo pipefail
cd "$(dirname "$0")/.."

hdf_dir=src/core/hdf
hdf5_header='(hdf5\.h|H5Cpp\.h|H5[A-Za-z]*public\.h|hdf5_hl\.h)'
status=0

# Headers of src/core/hdf that reach an HDF5 header, directly or through each other.
reaching=$(grep -lE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$hdf5_header[>\"]" "$hdf_dir"/*.h || true)
while :; do
    added=0
    for header in "$hdf_dir"/*.h; do
        grep -qxF "$header" <<<"$reaching" && continue
        for known in $reaching; do
            if grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"core/hdf/$(basename "$known")\"" "$header"; then
                reaching+=$'\n'"$header"
                added=1
                break
            fi
        done
    done
    [ "$added" = 0 ] && break
done

outside=$(find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
    -not -path "$hdf_dir/*" | sort)

report() {  # file:line:text, then why
    echo "$1  <- $2" >&2
    status=1
}

for file in $outside; do
    while IFS= read -r hit; do
        report "$file:$hit" "HDF5 header outside $hdf_dir"
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$hdf5_header[>\"]" "$file" || true)
    for header in $reaching; do
        while IFS= read -r hit; do
            report "$file:$hit" "$(basename "$header") reaches HDF5; use HdfFile.h / HdfError.h"
        done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"core/hdf/$(basename "$header")\"" "$file" || true)
    done
done

if [ "$status" != 0 ]; then
    echo "check_layers: HDF5 must stay behind src/core/hdf (see src/gui/framework/GUIDE.md)" >&2
fi

kernel_dir=src/core/parallel
kernel_only='immintrin|[a-z]mmintrin\.h|__builtin_cpu_(supports|init)|std::thread|<thread>|_mm(256|512)?_[a-z]'
kernel_hits=$(grep -rnE "$kernel_only" src/core --include='*.h' --include='*.cpp' | grep -v "^$kernel_dir/" || true)
if [ -n "$kernel_hits" ]; then
    echo "$kernel_hits" >&2
    echo "check_layers: intrinsics, processor checks and threads belong to $kernel_dir" >&2
    status=1
fi
shell_hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/shell/' src/gui --include='*.h' --include='*.cpp' \
    | grep -v '^src/gui/shell/' || true)
if [ -n "$shell_hits" ]; then
    echo "$shell_hits" >&2
    echo "check_layers: only the application's start-up (src/gui/shell, src/app) includes gui/shell; use gui/framework/Application.h" >&2
    status=1
fi
geo_dir=src/gdal_module
gdal_header='(gdal[a-z_]*\.h|cpl_[a-z_]*\.h|ogr_[a-z_]*\.h|ogrsf_frmts\.h)'
gdal_hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$gdal_header[>\"]" src \
    --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' | grep -v "^$geo_dir/" || true)
if [ -n "$gdal_hits" ]; then
    echo "$gdal_hits" >&2
    echo "check_layers: GDAL belongs to $geo_dir" >&2
    status=1
fi
# Qt Charts draws plots and nothing else: it stays in src/gui/plots.
charts_hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](QtCharts|QChart|QLineSeries|QValueAxis|QLogValueAxis|QAreaSeries|QScatterSeries|QBarSeries|QAbstractSeries|QXYSeries)' src \
    --include='*.h' --include='*.cpp' | grep -v '^src/gui/plots/' || true)
if [ -n "$charts_hits" ]; then
    echo "$charts_hits" >&2
    echo "check_layers: Qt Charts belongs to src/gui/plots" >&2
    status=1
fi
exit "$status"
