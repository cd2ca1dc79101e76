#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into a scratch folder and checks its contents,
# its dependencies (found by dpkg-shlibdeps) and what lintian says of it.
# Usage: deb-test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$build" && cpack -G DEB -B "$scratch" > "$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; exit 1; }
deb="$(ls "$scratch"/vtplus_*_amd64.deb)"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
dpkg-deb -c "$deb" | awk '{print $6}' > "$scratch/contents.txt"
for f in usr/bin/vtplus usr/bin/vtptool usr/bin/VultoraSaver usr/share/vtplus/VTPlus.xrf usr/share/vtplus/htlf_med.vta \
         usr/share/applications/vtplus.desktop usr/share/mime/packages/vtplus.xml \
         usr/share/metainfo/invalid.vtplus.vtplus.metainfo.xml usr/share/icons/hicolor/scalable/apps/vtplus.svg \
         usr/share/icons/hicolor/128x128/apps/vtplus.png usr/share/thumbnailers/vtplus.thumbnailer \
         usr/share/man/man1/vtplus.1.gz usr/share/xscreensaver/config/vultorasaver.xml usr/share/doc/vtplus/copyright \
         usr/lib/vtplus/libvtplus-headcut.so usr/lib/vtplus/libvtplus-sound.so \
         usr/share/vtplus/samples/sample.vtp usr/share/doc/vtplus/changelog.gz; do
  grep -qx "./$f" "$scratch/contents.txt" || fail "not in the package: $f"
done
# Of usr/lib only the programs' own modules.
grep -v "^./usr/lib/vtplus/" "$scratch/contents.txt" | grep -q "^./usr/bin/xrfc$\|^./usr/include/\|^./usr/lib/." \
  && fail "build-only files in the package"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6multimedia6 libavcodec59 libsane1 libc6 qt6-qpa-plugins; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
# What a distribution's reviewer runs first: no error and no warning (an
# override in the package must say why).
if command -v lintian > /dev/null; then
  if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$scratch/lintian.txt" 2>&1; then
    fail "lintian: $(cat "$scratch/lintian.txt")"
  fi
else
  fail "lintian is not installed (scripts/setup installs it)"
fi
# Every program stripped (the debug information of the build tree weighs
# thirty times the program).
for program in usr/bin/vtplus usr/bin/vtptool usr/bin/VultoraSaver; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./$program" > "$scratch/program"
  readelf -S "$scratch/program" | grep -q '\.debug_info' && fail "not stripped: $program"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "package test passed: $(basename "$deb")"
