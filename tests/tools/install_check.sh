#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and checks what a desktop and a
# packager get: exactly the expected files, the demo ROM, README and licence
# as committed, a desktop entry that desktop-file-validate accepts and whose
# Exec and Icon are installed, icons of their folder's size, and a manual page
# that groff formats without a warning and man-db can index. Then the same
# install staged under DESTDIR.
# Usage: install_check.sh BUILD_TREE SOURCE_DIR WORK
set -euo pipefail
tree=$1
source_dir=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
errors=0
fail() {
    echo "install: $*" >&2
    errors=$((errors + 1))
}
for tool in desktop-file-validate groff lexgrog; do
    command -v "$tool" >/dev/null || {
        echo "install: $tool is missing (scripts/bootstrap installs it)" >&2
        exit 1
    }
done

"${CMAKE:-cmake}" --install "$tree" --prefix "$prefix" >"$work/install.log"

sizes="16 32 48 64 128 256"
expected=(
    bin/kestrane
    share/kestrane/kestrane-demo.rom
    share/applications/kestrane.desktop
    share/icons/hicolor/scalable/apps/kestrane.svg
    share/man/man6/kestrane.6
    share/doc/kestrane/README.md
    share/doc/kestrane/LICENSE
    share/doc/kestrane/rom/README.md
)
for size in $sizes; do expected+=("share/icons/hicolor/${size}x$size/apps/kestrane.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/files.diff" ||
    fail "installed files differ from the expected ones (< missing, > unexpected):
$(cat "$work/files.diff")"

[ -x "$prefix/bin/kestrane" ] || fail "bin/kestrane is not executable"
same() { # installed source
    cmp -s "$prefix/$1" "$source_dir/$2" || fail "$1 is not $2"
}
same share/kestrane/kestrane-demo.rom rom/kestrane.rom
same share/doc/kestrane/README.md README.md
same share/doc/kestrane/LICENSE LICENSE
same share/doc/kestrane/rom/README.md rom/README.md
rom_size=$(stat -c %s "$prefix/share/kestrane/kestrane-demo.rom" 2>/dev/null || echo 0)
[ "$rom_size" -eq 16384 ] || fail "the demo ROM has $rom_size bytes, not 16384"

desktop="$prefix/share/applications/kestrane.desktop"
if [ -f "$desktop" ]; then
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate refuses the entry"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    program=${exec_line%% *}
    [ -x "$prefix/bin/$program" ] || fail "Exec=$exec_line names no installed program"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "Icon=$icon names no installed icon"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in $sizes; do
    png="$prefix/share/icons/hicolor/${size}x$size/apps/kestrane.png"
    [ -f "$png" ] || continue
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "${size}x$size/apps/kestrane.png is not a PNG"
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width $height" = "$size $size" ] ||
        fail "${size}x$size/apps/kestrane.png is $width x $height"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/kestrane.svg" 2>/dev/null ||
    fail "scalable/apps/kestrane.svg is not an SVG"

page="$prefix/share/man/man6/kestrane.6"
if [ -f "$page" ]; then
    warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff cannot format the manual page"
    [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
    # whatis and apropos read the NAME line this way.
    whatis=$(lexgrog "$page" 2>&1) || fail "man-db cannot read the NAME section: $whatis"
    case "$whatis" in
    *"kestrane - "*) ;;
    *) fail "the NAME section reads as: $whatis" ;;
    esac
fi

# A package build stages the same files under DESTDIR.
DESTDIR="$work/stage" "${CMAKE:-cmake}" --install "$tree" --prefix /usr >"$work/stage.log"
for file in "${expected[@]}"; do
    [ -f "$work/stage/usr/$file" ] || fail "DESTDIR install lacks usr/$file"
done

if [ $errors -ne 0 ]; then exit 1; fi
echo "install: ${#expected[@]} files in place under $prefix"
