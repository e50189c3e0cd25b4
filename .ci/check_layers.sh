#!/usr/bin/env bash
# Fails when code reaches past a layer: each rule names what may appear only in one place.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# Prints the matches of an extended regex in files under $2, leaving out the folder $3; fails the
# check when there are any.
forbid() {
    local pattern=$1 where=$2 allowed=$3 message=$4 hits
    hits=$(grep -rnE "$pattern" "$where" --include='*.cpp' --include='*.h' | grep -v "^$allowed/" || true)
    if [[ -n $hits ]]; then
        echo "$message:" >&2
        echo "$hits" >&2
        status=1
    fi
}

# Vector intrinsics, processor checks and threads belong to the kernel layer.
forbid 'immintrin|[a-z]mmintrin\.h|__builtin_cpu_(supports|init)|std::thread|<thread>|_mm(256|512)?_[a-z]' \
    src/core src/core/parallel "intrinsics, processor checks or threads outside src/core/parallel"

exit $status
