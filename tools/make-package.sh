#!/usr/bin/env bash
# Builds the Debian package of Wagenuhr in build-package and prints the
# package's path as the last line. JOBS (default: the number of processors)
# says how many compilers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh --package

# Debian's own compiler and linker flags (hardening, reproducible paths);
# cmake takes no CPPFLAGS, so they go in front of the C++ flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWAGENUHR_PACKAGED=ON \
  -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
rm -f "$build"/wagenuhr_*.deb
(cd "$build" && cpack -G DEB)
ls -d "$PWD/$build"/wagenuhr_*.deb
