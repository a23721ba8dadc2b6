#!/usr/bin/env bash
# Builds the data file fuzzer with clang, AddressSanitizer and UBSan, and runs
# it on a copy of fuzz/corpus (the committed corpus is never written to),
# with the format's tokens from fuzz/data_file.dict.
#
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz beside fuzz/. Exits non-zero
# when the build fails or the fuzzer finds a crash, leak, timeout or broken
# round trip; the input that did it is kept in BUILD_DIR/fuzz-artifacts/.
set -euo pipefail

duration=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$root/build-fuzz}

if ! [[ $duration =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [SECONDS] [BUILD_DIR]" >&2
  exit 2
fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWAGENUHR_BUILD_FUZZ=ON \
  -DWAGENUHR_SANITIZE=ON \
  -DWAGENUHR_BUILD_APP=OFF \
  -DWAGENUHR_BUILD_TESTS=OFF \
  -DWAGENUHR_BUILD_BENCH=OFF \
  -DWAGENUHR_WERROR=ON
cmake --build "$build" --target data_file_fuzzer

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$root/fuzz/corpus/." "$work/corpus/" -R
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

# AddressSanitizer keeps 256 MB of freed memory in quarantine by default,
# which leaves too little room below the 512 MB limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

status=0
"$build/fuzz/data_file_fuzzer" \
  -max_total_time="$duration" \
  -rss_limit_mb=512 \
  -timeout=20 \
  -print_final_stats=1 \
  -dict="$root/fuzz/data_file.dict" \
  -artifact_prefix="$artifacts/" \
  "$work/corpus" || status=$?

if [[ $status -ne 0 ]]; then
  echo "data_file_fuzzer failed (exit $status); inputs kept in $artifacts/" >&2
fi
exit "$status"
