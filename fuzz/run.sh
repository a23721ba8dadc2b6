#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs
# each on a copy of its corpus (the committed corpora are never written to),
# with its format's tokens, one and a half times SECONDS in all: the data
# file fuzzer for two thirds of SECONDS on fuzz/corpus, the sort fuzzer for
# a third on fuzz/sort_corpus (both with fuzz/data_file.dict), the table
# import fuzzer for half of SECONDS on fuzz/table_corpus (with
# fuzz/table_import.dict), the .ods and the .xlsx reader for a quarter each on
# fuzz/ods_corpus and fuzz/xlsx_corpus (with fuzz/workbook.dict).
#
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz beside fuzz/. Exits non-zero
# when the build fails or a fuzzer finds a crash, leak, timeout or broken
# promise; the input that did it is kept in BUILD_DIR/fuzz-artifacts/.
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
  -DBUILD_TESTING=OFF \
  -DWAGENUHR_WERROR=ON
cmake --build "$build" --target data_file_fuzzer sort_fuzzer table_import_fuzzer ods_fuzzer xlsx_fuzzer

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

# One job alone: -reload=0 spares re-reading the corpus folder every second
# for inputs of other jobs that never come.
#
# AddressSanitizer keeps 256 MB of freed memory in quarantine by default,
# which leaves too little room below the 512 MB limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

# run TARGET CORPUS SECONDS DICTIONARY
run() {
  mkdir "$work/$1"
  cp "$root/fuzz/$2/." "$work/$1/" -R
  local status=0
  "$build/fuzz/$1" \
    -max_total_time="$3" \
    -rss_limit_mb=512 \
    -timeout=20 \
    -print_final_stats=1 \
    -reload=0 \
    -dict="$root/fuzz/$4" \
    -artifact_prefix="$artifacts/$1-" \
    "$work/$1" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "$1 failed (exit $status); inputs kept in $artifacts/" >&2
  fi
  return "$status"
}

status=0
run data_file_fuzzer corpus "$(( (2 * duration + 2) / 3 ))" data_file.dict || status=$?
run sort_fuzzer sort_corpus "$(( (duration + 2) / 3 ))" data_file.dict || status=$?
run table_import_fuzzer table_corpus "$(( (duration + 1) / 2 ))" table_import.dict || status=$?
run ods_fuzzer ods_corpus "$(( (duration + 3) / 4 ))" workbook.dict || status=$?
run xlsx_fuzzer xlsx_corpus "$(( (duration + 3) / 4 ))" workbook.dict || status=$?
exit "$status"
