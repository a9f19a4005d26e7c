#!/usr/bin/env bash
# Builds the Debian packages from a release build:
#   scripts/package.sh [OUT_DIR]     (OUT_DIR: build-release/debs unless given)
# Sets up what is missing, configures build-release/ (Release with Debian's hardening flags from
# dpkg-buildflags, prefix /usr, no run path, no tests or benchmarks), builds it with two jobs,
# makes the packages with CPack into OUT_DIR and runs lintian on them (an error fails).
# Install them with: apt install ./build-release/debs/*.deb   (docs/packaging.md)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-release/debs}")
build=build-release

scripts/setup.sh

cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZAVO_INSTALL_RPATH=OFF -DZAVO_BUILD_TESTS=OFF -DZAVO_BUILD_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags"
cmake --build "$build" -j2

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack"
mv "$build"/cpack/*.deb "$out/"
lintian --fail-on error --tag-display-limit 0 "$out"/*.deb
ls -l "$out"
