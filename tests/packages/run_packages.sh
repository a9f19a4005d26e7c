#!/usr/bin/env bash
# The Debian packages of this build tree, checked as a user of them would find them: made with
# CPack, unpacked with dpkg-deb into a temporary root (nothing is installed on the machine),
# the consumer project built and run against that root with CMake and with pkg-config, the
# installed programs run, lintian run on the packages (an error fails), each manual page
# rendered.
#   run_packages.sh BUILD_DIR WORK_DIR CONSUMER_SOURCE LIBDIR VERSION LIBRARIES SKIP
# LIBRARIES: the library names (CoreKit;MsgCodec;...). SKIP=1 (sanitizer builds, whose
# libraries cannot load into plain programs) ends with 77, which ctest counts as skipped.
set -euo pipefail
build_dir=$1 work=$2 consumer=$3 libdir=$4 version=$5 libraries=$6 skip=$7
if [[ "$skip" == 1 ]]; then
  echo "packages: not made from a sanitizer build"
  exit 77
fi

fail() {
  echo "packages: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/debs" "$work/root"
cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
mv "$work"/cpack/*.deb "$work/debs/"

arch=$(dpkg --print-architecture)
major=${version%%.*}
runtime="libzavo$major"
exact="$runtime \\(= ${version//./\\.}\\)"

# package | section | what its Depends must hold (regular expressions, each on its own)
cases=(
  "$runtime|libs|libc6 \\(>=|libstdc\\+\\+6 \\(>="
  "libzavo-dev|libdevel|^$exact"
  "zavo-tools|utils|$exact|libc6 \\(>=|libcpp-httplib"
  "zavo-faultpost|utils|$exact|libqt6widgets6 \\(>="
)
for entry in "${cases[@]}"; do
  IFS='|' read -r -a want <<<"$entry"
  package=${want[0]}
  deb="$work/debs/${package}_${version}_${arch}.deb"
  [[ -f "$deb" ]] || fail "no $deb among: $(ls "$work/debs")"
  [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "$package: version"
  [[ "$(dpkg-deb -f "$deb" Section)" == "${want[1]}" ]] ||
    fail "$package: section $(dpkg-deb -f "$deb" Section), not ${want[1]}"
  depends=$(dpkg-deb -f "$deb" Depends)
  for pattern in "${want[@]:2}"; do
    grep -Eq "$pattern" <<<"$depends" || fail "$package: Depends '$depends' lacks /$pattern/"
  done
  dpkg-deb -x "$deb" "$work/root"
done
[[ $(ls "$work/debs" | wc -l) == "${#cases[@]}" ]] || fail "unexpected packages: $(ls "$work/debs")"

# Each file in one package only: the libraries in the runtime package, their .so links in -dev.
contents() { dpkg-deb -c "$work/debs/$1_${version}_${arch}.deb" | awk '{print $6}'; }
contents "$runtime" | grep -E '\.so$' && fail "$runtime holds a development link"
contents "$runtime" | grep -Eq "^\./usr/$libdir/libzavo_corekit\.so\.$major$" ||
  fail "$runtime lacks libzavo_corekit.so.$major"
contents libzavo-dev | grep -Eq '\.so\.[0-9.]+$' && fail "libzavo-dev holds a library"
[[ -f "$work/root/usr/$libdir/libzavo_corekit.so" ]] || fail "libzavo-dev lacks the .so link"
[[ -f "$work/root/usr/$libdir/cmake/Zavo/ZavoConfig.cmake" ]] || fail "libzavo-dev lacks the CMake package"
shlibs=$(dpkg-deb --ctrl-tarfile "$work/debs/${runtime}_${version}_${arch}.deb" | tar -xOf - ./shlibs)
grep -q "^libzavo_msgcodec $major $runtime (>= $version)$" <<<"$shlibs" ||
  fail "$runtime: shlibs lacks libzavo_msgcodec: $shlibs"

root="$work/root"
export LD_LIBRARY_PATH="$root/usr/$libdir"

# With CMake.
cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$root/usr" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake-build" >>"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "the consumer did not build with CMake"; }
"$work/cmake-build/consumer"

# With pkg-config: one module per library; an unpacked root is reached through the sysroot.
export PKG_CONFIG_PATH="$root/usr/$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$root"
modules=()
IFS=';' read -r -a names <<<"$libraries"
for name in "${names[@]}"; do
  module="zavo-${name,,}"
  pc="$root/usr/$libdir/pkgconfig/$module.pc"
  [[ -f "$pc" ]] || fail "no $module.pc"
  # Written with the packages' prefix, not the folder CPack staged them in.
  grep -qx 'prefix=/usr' "$pc" || fail "$module.pc: $(grep '^prefix=' "$pc")"
  pkg-config --validate "$module" || fail "$module.pc does not validate"
  modules+=("$module")
done
# A library's Requires bring in what it links: MsgCodec's users also get CoreKit.
pkg-config --libs zavo-msgcodec | grep -q -- '-lzavo_corekit' ||
  fail "zavo-msgcodec does not bring -lzavo_corekit: $(pkg-config --libs zavo-msgcodec)"
flags=$(pkg-config --cflags --libs "${modules[@]}")
# shellcheck disable=SC2086  # the flags are words
g++ -std=c++20 -o "$work/consumer-pkgconfig" "$consumer/main.cc" $flags ||
  fail "the consumer did not build with: pkg-config --cflags --libs ${modules[*]}"
"$work/consumer-pkgconfig"
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR

# The packaged programs run (stripped, from their package's paths).
"$root/usr/bin/hesdump" --catalogue >/dev/null
"$root/usr/bin/zavo-sim" --print-day | cmp -s - "$root/usr/share/zavo/day.scenario" ||
  fail "zavo-sim --print-day differs from the packaged day.scenario"

# lintian: errors fail; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$work"/debs/*.deb || fail "lintian reports errors"

# Each page renders without a warning of man or groff, and names its program; a page made from
# --help holds the program's options.
# program | package | texts the page holds
pages=(
  "hesdump|zavo-tools|--catalogue"
  "zavo-sim|zavo-tools|--scenario|--print-day|--server"
  "faultpost|zavo-faultpost|xdg-email|ZAVO_HOME"
)
for entry in "${pages[@]}"; do
  IFS='|' read -r -a want <<<"$entry"
  page="$root/usr/share/man/man1/${want[0]}.1.gz"
  contents "${want[1]}" | grep -qx "\./usr/share/man/man1/${want[0]}\.1\.gz" ||
    fail "${want[1]} lacks the page of ${want[0]}"
  text=$(MANWIDTH=100 man --warnings -l "$page" 2>"$work/man.err") || fail "man -l $page failed"
  [[ -s "$work/man.err" ]] && { cat "$work/man.err"; fail "${want[0]}.1: warnings"; }
  grep -q "^NAME" <<<"$text" && grep -Eq "^ +${want[0]} \\\\?- " <<<"$(sed 's/\xe2\x80\x90/-/g' <<<"$text")" ||
    { echo "$text" | head -20; fail "${want[0]}.1 has no NAME line for ${want[0]}"; }
  for needle in "${want[@]:2}"; do
    grep -qF -- "$needle" <<<"$text" || fail "${want[0]}.1 does not mention $needle"
  done
done
echo "packages: $(ls "$work/debs" | tr '\n' ' ')checked"
