#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into a scratch folder and checks its contents
# and its dependencies (found by dpkg-shlibdeps).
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
         usr/lib/vtplus/libvtplus-headcut.so usr/lib/vtplus/libvtplus-sound.so; do
  grep -qx "./$f" "$scratch/contents.txt" || fail "not in the package: $f"
done
# Of usr/lib only the programs' own modules.
grep -v "^./usr/lib/vtplus/" "$scratch/contents.txt" | grep -q "^./usr/bin/xrfc$\|^./usr/include/\|^./usr/lib/." \
  && fail "build-only files in the package"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6multimedia6 libavcodec59 libsane1 libc6 qt6-qpa-plugins; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "package test passed: $(basename "$deb")"
