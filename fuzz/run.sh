#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs
# each on a copy of its corpus (the committed corpora are never written to),
# with its format's tokens, SECONDS in all: the data file fuzzer for three
# tenths of SECONDS on fuzz/corpus, the sort fuzzer for three twentieths on
# fuzz/sort_corpus (both with fuzz/data_file.dict), the .ods and the .xlsx
# reader for three twentieths each on fuzz/ods_corpus and fuzz/xlsx_corpus
# (with fuzz/workbook.dict), and the table import fuzzer for the rest on
# fuzz/table_corpus (with fuzz/table_import.dict). Each fuzzer runs at least
# a second.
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

# libFuzzer takes -max_total_time=0 for no limit at all.
at_least_one() { echo $(( $1 > 0 ? $1 : 1 )); }
data_file_time=$(at_least_one $(( 3 * duration / 10 )))
sort_time=$(at_least_one $(( 3 * duration / 20 )))
workbook_time=$(at_least_one $(( 3 * duration / 20 )))
table_time=$(at_least_one $(( duration - data_file_time - sort_time - 2 * workbook_time )))

status=0
run data_file_fuzzer corpus "$data_file_time" data_file.dict || status=$?
run sort_fuzzer sort_corpus "$sort_time" data_file.dict || status=$?
run table_import_fuzzer table_corpus "$table_time" table_import.dict || status=$?
run ods_fuzzer ods_corpus "$workbook_time" workbook.dict || status=$?
run xlsx_fuzzer xlsx_corpus "$workbook_time" workbook.dict || status=$?
exit "$status"
