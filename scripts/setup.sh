#!/usr/bin/env bash
# Installs, with apt-get, the packages the build and the tests need that this machine lacks.
# Run as root on Debian 12.
#   scripts/setup.sh          what the build, the tests and the benchmarks need
#   scripts/setup.sh --fuzz   and also clang 19 with its libFuzzer and sanitizer runtimes
set -euo pipefail

packages=(
  g++ cmake make pkg-config binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  libzip-dev zip unzip libpugixml-dev libsimpleini-dev libspdlog-dev libfmt-dev libcli11-dev
  libhessian-java
  libsqlite3-dev
  libcpp-httplib-dev
)
# FaultPost: Qt 6 Widgets and its translation tools, a sans font with Arial's widths for its
# form; xdg-email hands the report to the mail client; its real-window test runs under Xvfb,
# types with xdotool and takes a screenshot.
packages+=(
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools fonts-liberation
  xdg-utils xvfb xauth xdotool imagemagick
)
# Packaging (scripts/package.sh, the packages test): manual pages from --help, the package
# checker, and file and fakeroot for CPack's Debian generator and dpkg-shlibdeps.
packages+=(help2man lintian man-db file fakeroot dpkg-dev)
# Any JDK will do for the Java peer tests; install one only where none is present.
command -v javac >/dev/null 2>&1 || packages+=(default-jdk-headless)
# Fuzzing (scripts/fuzz.sh): clang 14 cannot compile libstdc++ 12's C++20 headers; clang 19 can,
# its runtime package carries libFuzzer and the sanitizers, llvm-19 the symbolizer of their reports.
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-19 libclang-rt-19-dev llvm-19)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "all packages present"
fi
