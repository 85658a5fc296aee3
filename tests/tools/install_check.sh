#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and checks what a desktop and a
# packager get: exactly the expected files, the demo ROM, README and licence
# as committed, a desktop entry that desktop-file-validate accepts and whose
# Exec, Icon and MimeType are installed, a shared-mime-info package that
# xmllint finds valid against the database's own DTD and that
# update-mime-database turns into a glob for the tapes, icons of their
# folder's size, and a manual page
# that groff formats without a warning and man-db can index, the libretro
# core and its description when the tree built them; the installed
# program started in an empty folder with an empty HOME runs the demo ROM in
# its own folder. Then the same install staged under DESTDIR.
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
for tool in desktop-file-validate groff lexgrog xmllint update-mime-database; do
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
    share/mime/packages/kestrane.xml
    share/icons/hicolor/scalable/apps/kestrane.svg
    share/man/man6/kestrane.6
    share/doc/kestrane/README.md
    share/doc/kestrane/LICENSE
    share/doc/kestrane/rom/README.md
)
for size in $sizes; do expected+=("share/icons/hicolor/${size}x$size/apps/kestrane.png"); done
# The libretro core, in the folders Debian's RetroArch looks in under /usr,
# when the tree built it (the libretro header was there).
libretro=false
if [ -f "$tree/kestrane_libretro.so" ]; then
    libretro=true
    expected+=(lib/libretro/kestrane_libretro.so share/libretro/info/kestrane_libretro.info)
fi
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
if $libretro; then
    same share/libretro/info/kestrane_libretro.info data/kestrane_libretro.info
    nm -D --defined-only "$prefix/lib/libretro/kestrane_libretro.so" 2>/dev/null | grep -qw retro_run ||
        fail "lib/libretro/kestrane_libretro.so has no retro_run"
fi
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
    mime_types=$(sed -n 's/^MimeType=//p' "$desktop")
    [ -n "$mime_types" ] || fail "the desktop entry has no MimeType"
fi

# The tapes' type: valid against the DTD of the system's own package file,
# and made into the database's globs by update-mime-database (in a copy: the
# prefix keeps only what was installed).
mime="$prefix/share/mime/packages/kestrane.xml"
if [ -f "$mime" ]; then
    report=$(xmllint --noout "$mime" 2>&1) || fail "xmllint refuses kestrane.xml: $report"
    system_package=/usr/share/mime/packages/freedesktop.org.xml
    if [ -f "$system_package" ]; then
        # The DTD is the internal subset of the system's package file.
        sed -n '/^<!DOCTYPE mime-info \[/,/^\]>/p' "$system_package" | sed '1d;$d' >"$work/mime.dtd"
        report=$(xmllint --noout --dtdvalid "$work/mime.dtd" "$mime" 2>&1) ||
            fail "kestrane.xml is not valid shared-mime-info: $report"
    fi
    mkdir -p "$work/mime/packages"
    cp "$mime" "$work/mime/packages/"
    # Searched there, so that it says nothing of a folder outside the path.
    report=$(XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1) ||
        fail "update-mime-database fails: $report"
    [ -z "$report" ] || fail "update-mime-database: $report"
    # A glob without ":cs" matches in any case: *.K7 too.
    for type in ${mime_types//;/ }; do
        grep -qxF "50:$type:*.k7" "$work/mime/globs2" ||
            fail "the MIME database has no *.k7 for $type: $(cat "$work/mime/globs2")"
    done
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

# The installed program as the desktop menu starts it: in an empty folder,
# with an empty HOME and no XDG_DATA_HOME, it works in ~/.local/share/kestrane,
# made for it, and runs the demo ROM from there until SIGTERM ends it.
started_in="$work/started-in"
home="$work/home"
mkdir -p "$started_in" "$home"
folder="$home/.local/share/kestrane"
run_status=0
(cd "$started_in" && env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -k 2 --preserve-status -s TERM 2 "$prefix/bin/kestrane" </dev/null \
    >"$work/run.out" 2>"$work/run.err") || run_status=$?
# Only a quit request ends the emulation: status 0 says it ran until SIGTERM.
[ "$run_status" -eq 0 ] || fail "the installed program ended with status $run_status: $(cat "$work/run.err")"
[ ! -s "$work/run.err" ] || fail "the installed program said on stderr: $(cat "$work/run.err")"
grep -qxF "Working folder: $folder" "$work/run.out" ||
    fail "the installed program does not name its folder: $(cat "$work/run.out")"
[ -d "$folder" ] || fail "$folder was not made"
[ "$(stat -c %a "$folder" 2>/dev/null)" = 700 ] || fail "$folder is not private (mode 0700)"
cmp -s "$folder/mo5.rom" "$source_dir/rom/kestrane.rom" || fail "$folder/mo5.rom is not the demo ROM"
for file in IN.K7 OUT.K7; do
    [ -f "$folder/$file" ] || fail "the run left no $file in $folder"
done
[ -z "$(ls -A "$started_in")" ] || fail "the folder it was started in is not left empty: $(ls -A "$started_in")"

# A package build stages the same files under DESTDIR.
DESTDIR="$work/stage" "${CMAKE:-cmake}" --install "$tree" --prefix /usr >"$work/stage.log"
for file in "${expected[@]}"; do
    [ -f "$work/stage/usr/$file" ] || fail "DESTDIR install lacks usr/$file"
done

if [ $errors -ne 0 ]; then exit 1; fi
echo "install: ${#expected[@]} files in place under $prefix"
