#!/usr/bin/env bash
# Builds Wagenuhr with its benchmarks into build and runs every test. With
# --sanitize, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan instead, without the benchmarks. With --tsan, builds with
# ThreadSanitizer into build-tsan only the programs of the tests of the code
# that starts threads (the target threads_tests) and runs those tests (the
# label "threads"), not the rest of their programs. JOBS (default: the
# number of processors) says how many compilers and tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAGENUHR_WERROR=ON -DWAGENUHR_BUILD_BENCH=ON)
targets=(all)
select=()
case "${1:-}" in
--sanitize)
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DWAGENUHR_WERROR=ON -DWAGENUHR_SANITIZE=ON)
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  ;;
--tsan)
  build=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAGENUHR_WERROR=ON -DWAGENUHR_TSAN=ON)
  targets=(threads_tests)
  select=(-L threads)
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}"
  ;;
esac

cmake -S . -B "$build" -G Ninja "${flags[@]}"
jobs=${JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${select[@]}"
