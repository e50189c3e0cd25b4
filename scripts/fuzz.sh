#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for SECONDS (default 30) from
# the committed seeds plus the generated binary ones. A finding stops the run with the target's
# report; its input is kept in build/fuzz/artifacts/. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
targets=(filter_list band_set_definition band_text bmp_reader cli_options)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target kovis_fuzz_seeds "${targets[@]/#/fuzz_}"

work=build/fuzz/run
mkdir -p build/fuzz/artifacts
for target in "${targets[@]}"; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  [[ $target == bmp_reader ]] && build/fuzz/fuzz/kovis_fuzz_seeds "$corpus"
  echo "fuzz: $target for ${seconds}s" >&2
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$target"- "$corpus" 2>"$work/$target.log" ||
    { tail -n 60 "$work/$target.log" >&2; exit 1; }
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$work/$target.log" | sed "s/^/  $target /" >&2
done
