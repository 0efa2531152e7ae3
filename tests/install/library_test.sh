#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and builds the example in
# examples/library against what was installed, both ways a user would:
# through the CMake package and through pkg-config. Each program's document
# must be the installed program's, byte for byte.
# Usage: library_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION SOVERSION
# Exit status 77 (skipped) when pkg-config is missing, except in CI.
set -euo pipefail
cmake=$1 build=$2 source=$3 version=$4 soversion=$5
if ! command -v pkg-config >/dev/null; then
  if [ -n "${CI:-}" ]; then echo "FAIL: pkg-config is not installed (package pkgconf)"; exit 1; fi
  echo "SKIP: pkg-config is not installed (package pkgconf)"; exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix/usr" >/dev/null
root=$prefix/usr
fail() { echo "FAIL: $*"; exit 1; }

pc=$(find "$root" -name vornik.pc)
[ -n "$pc" ] || fail "no pkg-config file installed"
libdir=$(dirname "$(dirname "$pc")")
for file in include/vornik/vornik.h include/vornik/vornik_c.h include/vornik/export.h \
            include/vornik/version.h; do
  [ -f "$root/$file" ] || fail "no $file"
done
[ -z "$(find "$root/include/vornik" -name '*.in')" ] || fail "a header template was installed"
grep -q "^#define VORNIK_VERSION_STRING \"$version\"\$" "$root/include/vornik/version.h" ||
  fail "the installed version.h is not of version $version"
for file in libvornik.a "libvornik.so.$version" cmake/vornik/vornikConfig.cmake \
            cmake/vornik/vornikConfigVersion.cmake cmake/vornik/vornikTargets.cmake; do
  [ -f "$libdir/$file" ] || fail "no $file in $libdir"
done
[ "$(readlink "$libdir/libvornik.so")" = "libvornik.so.$soversion" ] || fail "libvornik.so is no link to libvornik.so.$soversion"
[ "$(readlink "$libdir/libvornik.so.$soversion")" = "libvornik.so.$version" ] || fail "libvornik.so.$soversion is no link to libvornik.so.$version"
soname=$(objdump -p "$libdir/libvornik.so.$version" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libvornik.so.$soversion" ] || fail "the shared library's SONAME is '$soname'"

# The pages: the sample, and the one the C example holds.
page=$source/examples/sample.htm
c_page='<html><head><title>Hello</title></head><body><h1>Hello</h1><p>From <b>C</b>.</p></body></html>'
"$root/bin/vornik" - <"$page" >"$prefix/expected.rtf" 2>/dev/null
"$root/bin/vornik" --modern - <"$page" >"$prefix/expected-modern.rtf" 2>/dev/null
printf '%s' "$c_page" | "$root/bin/vornik" - >"$prefix/expected-c.rtf" 2>/dev/null

# check WAY DIR: the two programs of the example in DIR give the documents.
check() {
  local way=$1 dir=$2
  "$dir/convert_page" <"$page" >"$prefix/got.rtf" 2>"$prefix/err.txt" ||
    fail "$way: convert_page failed: $(cat "$prefix/err.txt")"
  cmp -s "$prefix/got.rtf" "$prefix/expected.rtf" || fail "$way: convert_page's document is not the program's"
  grep -q "libvornik $version" "$prefix/err.txt" || fail "$way: convert_page does not tell the version"
  grep -q "built with the header of $version" "$prefix/err.txt" ||
    fail "$way: convert_page does not tell the header's version"
  "$dir/convert_page" --modern <"$page" >"$prefix/got.rtf" 2>/dev/null || fail "$way: convert_page --modern failed"
  cmp -s "$prefix/got.rtf" "$prefix/expected-modern.rtf" || fail "$way: the modern document is not the program's"
  "$dir/convert_page_c" >"$prefix/got.rtf" 2>/dev/null || fail "$way: convert_page_c failed"
  cmp -s "$prefix/got.rtf" "$prefix/expected-c.rtf" || fail "$way: convert_page_c's document is not the program's"
}

# Through the CMake package (the shared library, found by its run path).
"$cmake" -S "$source/examples/library" -B "$prefix/cmake-build" -DCMAKE_PREFIX_PATH="$root" \
  >"$prefix/log.txt" 2>&1 || fail "the example does not configure: $(cat "$prefix/log.txt")"
"$cmake" --build "$prefix/cmake-build" >"$prefix/log.txt" 2>&1 ||
  fail "the example does not build: $(cat "$prefix/log.txt")"
ldd "$prefix/cmake-build/convert_page" | grep -q "libvornik.so.$soversion => $libdir" ||
  fail "the CMake build does not use the installed shared library"
check CMake "$prefix/cmake-build"
"$prefix/cmake-build/convert_page_static" <"$page" >"$prefix/got.rtf" 2>/dev/null ||
  fail "CMake: convert_page_static failed"
cmp -s "$prefix/got.rtf" "$prefix/expected.rtf" || fail "CMake: convert_page_static's document is not the program's"
ldd "$prefix/cmake-build/convert_page_static" | grep -q libvornik && fail "CMake: the static build needs the shared library"

# The imported targets carry the include folder and nothing else a
# compiler sees; the static one links the libraries the conversion uses.
mkdir "$prefix/probe"
cat >"$prefix/probe/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(probe C)
find_package(vornik REQUIRED)
foreach(target vornik::vornik vornik::vornik_static)
  foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS COMPILE_DEFINITIONS LINK_LIBRARIES)
    get_target_property(value ${target} INTERFACE_${property})
    message(STATUS "${target} ${property}=${value}")
  endforeach()
endforeach()
EOF
"$cmake" -S "$prefix/probe" -B "$prefix/probe/build" -DCMAKE_PREFIX_PATH="$root" >"$prefix/probe.txt" 2>&1 ||
  fail "the probe does not configure: $(cat "$prefix/probe.txt")"
property() { sed -n "s/^-- $1 $2=//p" "$prefix/probe.txt"; }
for target in vornik::vornik vornik::vornik_static; do
  [ "$(property $target INCLUDE_DIRECTORIES)" = "$root/include" ] ||
    fail "$target gives the include folders '$(property $target INCLUDE_DIRECTORIES)'"
  for p in COMPILE_OPTIONS COMPILE_DEFINITIONS; do
    [ "$(property $target $p)" = "value-NOTFOUND" ] || fail "$target gives $p '$(property $target $p)'"
  done
done
[ "$(property vornik::vornik LINK_LIBRARIES)" = "value-NOTFOUND" ] ||
  fail "vornik::vornik links '$(property vornik::vornik LINK_LIBRARIES)'"
links=$(property vornik::vornik_static LINK_LIBRARIES)
{ [ -n "$links" ] && [ "$links" != "value-NOTFOUND" ]; } || fail "vornik::vornik_static links nothing"
IFS=';' read -ra each <<<"$links"
for lib in "${each[@]}"; do
  [[ $lib == '$<LINK_ONLY:'*'>' ]] || fail "vornik::vornik_static gives '$lib' beyond linking"
done

# Through pkg-config: the C program on the shared library, the C++ one on
# the static library; the public headers compile without a warning.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion vornik)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion vornik)"
# Only our include folder, and only -lvornik unless linking statically.
read -ra cflags <<<"$(pkg-config --cflags vornik)"
{ [ ${#cflags[@]} -eq 1 ] && [ "$(realpath "${cflags[0]#-I}")" = "$(realpath "$root/include")" ]; } ||
  fail "pkg-config --cflags gives '${cflags[*]}'"
read -ra libs <<<"$(pkg-config --libs vornik)"
{ [ ${#libs[@]} -eq 2 ] && [ "${libs[1]}" = -lvornik ]; } || fail "pkg-config --libs gives '${libs[*]}'"
mkdir "$prefix/pc-build"
# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -pedantic -Werror -o "$prefix/pc-build/convert_page_c" "$source/examples/library/convert_page.c" \
  $(pkg-config --cflags --libs vornik) -Wl,-rpath,"$libdir" || fail "pkg-config: convert_page_c does not build"
# The static library in the place of -lvornik, and what it needs behind it.
static_libs=$(pkg-config --static --libs vornik)
static_libs=${static_libs/-lvornik/$libdir/libvornik.a}
# shellcheck disable=SC2046,SC2086
${CXX:-c++} -std=c++17 -Wall -Wextra -pedantic -Werror -o "$prefix/pc-build/convert_page" "$source/examples/library/convert_page.cpp" \
  $(pkg-config --cflags vornik) $static_libs || fail "pkg-config: convert_page does not build"
ldd "$prefix/pc-build/convert_page" | grep -q libvornik && fail "the static build still needs the shared library"
# The headers ask nothing of a compiler that is neither GCC nor Clang: no
# attribute is left in them, and they compile.
for lang in c c++; do
  header=vornik_c.h
  [ $lang = c++ ] && header=vornik.h
  printf '#include <vornik/%s>\nint main(void) { return 0; }\n' $header >"$prefix/plain.$lang"
  # $CC may hold a few words, as make takes it.
  # shellcheck disable=SC2206
  plain=(${CC:-cc} -x "$lang" -Wall -Wextra -pedantic -Werror -U__GNUC__ -U__clang__)
  # shellcheck disable=SC2046
  "${plain[@]}" -fsyntax-only $(pkg-config --cflags vornik) "$prefix/plain.$lang" ||
    fail "the headers do not compile without GCC ($lang)"
  # shellcheck disable=SC2046
  "${plain[@]}" -E $(pkg-config --cflags vornik) "$prefix/plain.$lang" | grep -q visibility &&
    fail "the headers ask for a visibility without GCC ($lang)"
done
check pkg-config "$prefix/pc-build"

echo "installed: $(cd "$root" && find . -type f -o -type l | sort | tr '\n' ' ')"
echo "the example built and ran through the CMake package and through pkg-config"
