#!/usr/bin/env bash
# Sets up, builds and runs the viewer in the demo folder. Without a display it runs the CLI on
# the demo data instead, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
demo="$PWD/build/demo"
build/default/src/cli/kovis demo "$demo"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  cd "$demo" && exec "$OLDPWD/build/default/src/app/kovis-viewer"
fi
echo "run: no display; showing the demo data with the command-line tool instead" >&2
for f in "$demo"/*.h5; do
  echo "== kovis ls $f"
  build/default/src/cli/kovis ls "$f"
done
