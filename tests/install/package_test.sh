#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack and checks what a user of it gets:
# its name, version and the packages it depends on (found by
# dpkg-shlibdeps), its files, and, unpacked into a scratch root, a program
# that tells its version and a library the C example builds on through
# pkg-config (the .pc file finds its prefix from where it lies).
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION SOVERSION
# Exit status 77 (skipped) when dpkg-dev or pkg-config is missing, except in CI.
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4 soversion=$5
for tool in dpkg-deb dpkg-shlibdeps pkg-config; do
  if ! command -v $tool >/dev/null; then
    if [ -n "${CI:-}" ]; then echo "FAIL: $tool is not installed (scripts/deps.sh dpkg-dev pkgconf)"; exit 1; fi
    echo "SKIP: $tool is not installed (scripts/deps.sh dpkg-dev pkgconf)"; exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work/out" >"$work/log.txt" 2>&1) ||
  fail "cpack failed: $(cat "$work/log.txt")"
debs=("$work"/out/*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vornik_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vornik ] || fail "the package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "the package's version is '$(field Version)'"
depends=$(field Depends)
for needed in libc6 libxml2; do
  [[ ", $depends" == *", $needed "* ]] || fail "the package does not depend on $needed: '$depends'"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './shlibs' || fail "the package has no shlibs file"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | sort >"$work/files.txt"
for file in /usr/bin/vornik /usr/share/man/man1/vornik.1 /usr/share/doc/vornik/LICENSE \
            /usr/include/vornik/vornik.h /usr/include/vornik/vornik_c.h /usr/include/vornik/version.h \
            /usr/include/vornik/export.h; do
  grep -qx "$file" "$work/files.txt" || fail "the package has no $file"
done
for file in libvornik.a "libvornik.so.$version" "libvornik.so.$soversion" libvornik.so pkgconfig/vornik.pc \
            cmake/vornik/vornikConfig.cmake; do
  grep -q "^/usr/lib/\(.*/\)\?$file\$" "$work/files.txt" || fail "the package has no $file in /usr/lib"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
got=$("$root/usr/bin/vornik" --version)
[ "$got" = "vornik $version" ] || fail "the packaged program says '$got', not 'vornik $version'"

pc=$(find "$root/usr/lib" -name vornik.pc)
libdir=$(dirname "$(dirname "$pc")")
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion vornik)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion vornik)"
# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/convert_page_c" \
  "$source/examples/library/convert_page.c" $(pkg-config --cflags --libs vornik) -Wl,-rpath,"$libdir" ||
  fail "the C example does not build on the package"
ldd "$work/convert_page_c" | grep -q "libvornik.so.$soversion => $libdir" ||
  fail "the C example does not run on the packaged library"
c_page='<html><head><title>Hello</title></head><body><h1>Hello</h1><p>From <b>C</b>.</p></body></html>'
printf '%s' "$c_page" | "$root/usr/bin/vornik" - >"$work/expected.rtf" 2>/dev/null
"$work/convert_page_c" >"$work/got.rtf" 2>"$work/err.txt" || fail "the C example failed: $(cat "$work/err.txt")"
cmp -s "$work/got.rtf" "$work/expected.rtf" || fail "the C example's document is not the packaged program's"

echo "package: $(basename "$deb"), depends on: $depends"
echo "files: $(tr '\n' ' ' <"$work/files.txt")"
