#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks the installed files:
# the programs start from there and find their container and clips, the
# desktop files validate, the file type is recognised, the thumbnailer
# writes its picture, and the package's per-user registration stands down.
# Usage: install-test.sh BUILD_DIR SCRATCH_DIR SOURCE_DIR
set -euo pipefail
build="$1"
scratch="$2"
source="$3"
prefix="$scratch/prefix"
rm -rf "$scratch"
mkdir -p "$scratch/config" "$scratch/runtime" "$scratch/data"
chmod 700 "$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data"
export QT_QPA_PLATFORM=offscreen
unset VTPLUS_CONTAINER
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" > /dev/null || { echo "FAIL: $1 is missing (scripts/setup installs it)" >&2; exit 1; }; }
for tool in desktop-file-validate appstreamcli xdg-mime update-mime-database zsh; do need "$tool"; done

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
share="$prefix/share"
sample="$build/samples/sample.vtp"

for f in bin/vtplus bin/vtptool bin/VultoraSaver share/vtplus/VTPlus.xrf share/vtplus/htlf_med.vta \
         share/applications/vtplus.desktop share/mime/packages/vtplus.xml share/metainfo/invalid.vtplus.vtplus.metainfo.xml \
         share/icons/hicolor/scalable/apps/vtplus.svg share/icons/hicolor/48x48/apps/vtplus.png \
         share/icons/hicolor/256x256/mimetypes/application-x-vtplus-project.png share/thumbnailers/vtplus.thumbnailer \
         share/man/man1/vtplus.1.gz share/man/man1/vtptool.1.gz share/man/man1/VultoraSaver.1.gz \
         share/xscreensaver/config/vultorasaver.xml share/doc/vtplus/copyright share/doc/vtplus/CREDITS.md \
         share/bash-completion/completions/vtptool share/bash-completion/completions/VultoraSaver \
         share/zsh/vendor-completions/_vtptool share/vtplus/samples/sample.vtp share/vtplus/samples/sample-front.png \
         share/vtplus/samples/sample-side.png share/vtplus/samples/sample-hints.txt share/doc/vtplus/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$prefix/bin/VTPlus.xrf" ] || fail "the container is still installed beside the program"

# The programs answer from the prefix.
version="$("$prefix/bin/vtplus" --version)" || fail "vtplus --version exited non-zero"
[[ "$version" =~ ^vtplus\ [0-9]+\.[0-9]+\.[0-9]+$'\n'"Free software under the GNU GPL, version 3 or later"$ ]] \
  || fail "vtplus --version said '$version'"
"$prefix/bin/vtplus" --help | grep -q "usage: vtplus" || fail "vtplus --help"
"$prefix/bin/vtptool" info "$sample" > "$scratch/info.json" || fail "vtptool info exited non-zero"
grep -q '"keyframes"' "$scratch/info.json" || fail "vtptool info printed no keyframes: $(cat "$scratch/info.json")"

# FFmpeg is loaded when a video is first read or written, not linked: none
# of the programs needs it to start, and the installed vtptool still writes
# a video.
for program in vtplus vtptool VultoraSaver; do
  readelf -d "$prefix/bin/$program" | grep -q 'NEEDED.*\(libav\|libsw\)' && fail "$program links FFmpeg"
done
"$prefix/bin/vtptool" export-video "$sample" "$scratch/loop.avi" --size 64x48 --codec MJPG -q \
  && [ -s "$scratch/loop.avi" ] || fail "the installed vtptool wrote no video"
# Nor OpenCV: the background removal's module is installed and found.
for program in vtplus vtptool VultoraSaver; do
  readelf -d "$prefix/bin/$program" | grep -q 'NEEDED.*libopencv' && fail "$program links OpenCV"
done
[ -e "$prefix/lib/vtplus/libvtplus-headcut.so" ] || fail "not installed: lib/vtplus/libvtplus-headcut.so"
"$prefix/bin/vtptool" mask "$source/tests/data/head/lps_front.png" "$scratch/masked.png" > "$scratch/mask.log" 2>&1 \
  || fail "the installed vtptool mask failed: $(tail -2 "$scratch/mask.log")"
# Nor Qt Multimedia (with the sound server's libraries) and Qt Network: the
# sound output is a module of its own, loaded by the first sound.
for program in vtplus vtptool VultoraSaver; do
  readelf -d "$prefix/bin/$program" | grep -q 'NEEDED.*\(libQt6Multimedia\|libQt6Network\|libpulse\)' \
    && fail "$program links Qt Multimedia or Qt Network"
done
[ -e "$prefix/lib/vtplus/libvtplus-sound.so" ] || fail "not installed: lib/vtplus/libvtplus-sound.so"
readelf -d "$prefix/lib/vtplus/libvtplus-sound.so" | grep -q 'NEEDED.*libQt6Multimedia' \
  || fail "the sound module does not link Qt Multimedia"

saver_version="$("$prefix/bin/VultoraSaver" --version)" || fail "VultoraSaver --version exited non-zero"
[[ "$saver_version" =~ ^VultoraSaver\ [0-9.]+$'\n'"Free software under the GNU GPL, version 3 or later"$ ]] \
  || fail "VultoraSaver --version said '$saver_version'"
"$prefix/bin/VultoraSaver" --help | grep -q "usage: VultoraSaver" || fail "VultoraSaver --help"

# The installed bash completion completes the installed tool's commands.
completed="$(PATH="$prefix/bin:$PATH" bash -c 'source "$1"; COMP_WORDS=(vtptool export-g); COMP_CWORD=1; _vtptool;
  echo "${COMPREPLY[*]}"' sh "$share/bash-completion/completions/vtptool")"
[ "$completed" = "export-gltf" ] || fail "bash completion of 'vtptool export-g' gave '$completed'"

zsh -n "$share/zsh/vendor-completions/_vtptool" || fail "the zsh completion does not parse"

# The saver without arguments shows its settings and stays until closed.
rc=0
timeout 5 "$prefix/bin/VultoraSaver" > "$scratch/saver.log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "the saver's settings ended by themselves (exit $rc): $(tail -3 "$scratch/saver.log")"

# The installed program finds its container and clips under share/vtplus,
# and with the package's files on XDG_DATA_DIRS writes no per-user copies.
if ! XDG_DATA_DIRS="$share:/usr/share" VTPLUS_QUIT_AFTER_START=1 timeout 120 "$prefix/bin/vtplus" "$sample" \
     > "$scratch/start.log" 2>&1; then
  fail "the installed program did not start: $(tail -5 "$scratch/start.log")"
fi
grep -q "first paint after" "$scratch/start.log" || fail "the installed program painted no window"
grep -q "Resource file not found\|cannot be played" "$scratch/start.log" && fail "$(grep -m1 "not found\|cannot be played" "$scratch/start.log")"
[ ! -e "$XDG_DATA_HOME/applications/vtplus.desktop" ] || fail "per-user registration written although the package registers system-wide"

# Desktop entry and AppStream metadata.
desktop-file-validate "$share/applications/vtplus.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/invalid.vtplus.vtplus.metainfo.xml" > "$scratch/appstream.log" 2>&1 \
  || fail "appstreamcli validate: $(cat "$scratch/appstream.log")"

# The file type in a scratch data home.
mkdir -p "$XDG_DATA_HOME/mime/packages"
cp "$share/mime/packages/vtplus.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime" 2> /dev/null
cp "$sample" "$scratch/head.vtp"
type="$(xdg-mime query filetype "$scratch/head.vtp")"
[ "$type" = "application/x-vtplus-project" ] || fail "xdg-mime query filetype gave '$type'"
# Without the extension, by the file's magic.
cp "$sample" "$scratch/head-without-extension"
type="$(xdg-mime query filetype "$scratch/head-without-extension")"
[ "$type" = "application/x-vtplus-project" ] || fail "xdg-mime query filetype by magic gave '$type'"

# The thumbnailer, the way its entry calls it.
exec_line="$(sed -n 's/^Exec=//p' "$share/thumbnailers/vtplus.thumbnailer")"
for size in 128 256; do
  out="$scratch/thumb-$size.png"
  cmd="${exec_line//%i/$scratch/head.vtp}"; cmd="${cmd//%o/$out}"; cmd="${cmd//%s/$size}"
  PATH="$prefix/bin:$PATH" sh -c "$cmd" || fail "thumbnailer exited non-zero for size $size"
  # PNG: width and height are big-endian at bytes 16..23.
  dims="$(od -An -tu1 -j16 -N8 "$out" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}')"
  w="${dims%x*}"; h="${dims#*x}"
  { [ "$w" -eq "$size" ] || [ "$h" -eq "$size" ]; } && [ "$w" -le "$size" ] && [ "$h" -le "$size" ] \
    || fail "thumbnail for $size is $dims"
done
# A project without keyframes: a render of its head.
head="$source/tests/data/head"
"$prefix/bin/vtptool" import-glb "$head/LeePerrySmith.glb" "$head/Map-COL.jpg" "$scratch/no-keyframes.vtp" > /dev/null
"$prefix/bin/vtptool" thumbnail "$scratch/no-keyframes.vtp" "$scratch/thumb-render.png" 64 \
  && [ "$(od -An -tu1 -j16 -N4 "$scratch/thumb-render.png" | tr -s ' ')" = " 0 0 0 64" ] \
  || fail "no thumbnail rendered for a project without keyframes"
"$prefix/bin/vtptool" thumbnail "$scratch/head.vtp" "$scratch/bad.png" 0 2> /dev/null && fail "thumbnail accepted size 0"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "install test passed"
