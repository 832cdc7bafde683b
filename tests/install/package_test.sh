#!/usr/bin/env bash
# Builds the two Debian packages from BUILD_DIR with cpack into a scratch directory and checks
# them as the distribution would: lintian (pedantic, no error or warning), the file list and
# dependencies of each package, the AppStream metadata, the desktop entries and every manual page;
# and a second cpack under another umask gives the same bytes.
#   package_test.sh BUILD_DIR
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../lib/checks.sh"

for tool in cpack lintian dpkg-deb readelf dpkg-shlibdeps appstreamcli desktop-file-validate man \
            lexgrog; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

(umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") \
  >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; echo "FAIL cpack"; exit 1; }
zgr_deb=$(echo "$scratch"/out/zgr_*_*.deb)
typer_deb=$(echo "$scratch"/out/zgr-typer_*_*.deb)
check "cpack built zgr and zgr-typer" test -f "$zgr_deb" -a -f "$typer_deb"
[ "$failures" -eq 0 ] || { ls "$scratch/out"; exit 1; }
(umask 077 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/again") \
  >"$scratch/cpack-again.log" 2>&1 || { cat "$scratch/cpack-again.log"; echo "FAIL cpack"; exit 1; }
for deb in "$zgr_deb" "$typer_deb"; do
  check "${deb##*/} is the same bytes again, later and under umask 077" \
    cmp "$deb" "$scratch/again/${deb##*/}"
done

# lintian's errors and warnings (E:, W:) fail; its informational and pedantic notes are shown.
# Its status also fails the check when lintian itself could not run (2). Lintian 2.116 leaves an
# mldbm-elf-* file in TMPDIR after every run, so its TMPDIR is the scratch directory.
mkdir "$scratch/tmp"
TMPDIR="$scratch/tmp" lintian -I -E --pedantic --fail-on error,warning "$zgr_deb" "$typer_deb" \
  >"$scratch/lintian.log" 2>"$scratch/lintian.err"
lintian_status=$?
cat "$scratch/lintian.log"
grep -v 'running with root privileges' "$scratch/lintian.err"
check "lintian ran and reports no error or warning" \
  bash -c "[ $lintian_status -eq 0 ] && ! grep -q '^[EW]: ' '$scratch/lintian.log'"

field() { dpkg-deb -f "$1" "$2"; }
check "zgr is in section graphics" test "$(field "$zgr_deb" Section)" = graphics
check "zgr-typer is in section games" test "$(field "$typer_deb" Section)" = games
check "zgr-typer takes the place of 1.0.0's typer" bash -c \
  "[ \"\$(dpkg-deb -f '$typer_deb' Conflicts)\" = typer ] &&
   [ \"\$(dpkg-deb -f '$typer_deb' Replaces)\" = typer ]"
check "zgr depends on SDL and libpng" \
  bash -c "field() { dpkg-deb -f \"\$1\" \"\$2\"; }; field '$zgr_deb' Depends | grep -q 'libsdl2-2.0-0' &&
           field '$zgr_deb' Depends | grep -q 'libpng16-16'"
check "zgr does not depend on curses" bash -c "! dpkg-deb -f '$zgr_deb' Depends | grep -q 'ncurses'"
check "typer depends on curses" bash -c "dpkg-deb -f '$typer_deb' Depends | grep -q 'libncursesw6'"
check "typer does not depend on libpng" bash -c "! dpkg-deb -f '$typer_deb' Depends | grep -q 'libpng'"
# The game loads SDL only when its tone is first switched on: it plays without it.
check "typer does not depend on SDL" bash -c "! dpkg-deb -f '$typer_deb' Depends | grep -q 'sdl'"
check "typer recommends SDL for its tone" \
  bash -c "dpkg-deb -f '$typer_deb' Recommends | grep -q 'libsdl2-2.0-0'"

# Each package holds its own files and none of the other's.
for pkg in zgr zgr-typer; do
  deb=$scratch/out/${pkg}_*.deb
  mkdir -p "$scratch/root/$pkg"
  dpkg-deb -x $deb "$scratch/root/$pkg"
  dpkg-deb -c $deb | awk '$1 !~ /^d/ {print $6}' | sed 's,^\./,/,' | sort >"$scratch/$pkg.files"
done
expected_zgr="/usr/bin/zgr /usr/bin/zgr-convert /usr/share/zgr/zgr.typ /usr/share/zgr/zgr.scr
  /usr/share/applications/zgr.desktop /usr/share/icons/hicolor/scalable/apps/zgr.svg
  /usr/share/icons/hicolor/16x16/apps/zgr.png /usr/share/icons/hicolor/32x32/apps/zgr.png
  /usr/share/icons/hicolor/48x48/apps/zgr.png
  /usr/share/man/man1/zgr.1.gz /usr/share/man/man1/zgr-convert.1.gz
  /usr/share/man/ru/man1/zgr.1.gz /usr/share/man/ru/man1/zgr-convert.1.gz
  /usr/share/doc/zgr/copyright /usr/share/doc/zgr/changelog.Debian.gz"
expected_typer="/usr/games/typer /usr/share/applications/typer.desktop
  /usr/share/icons/hicolor/scalable/apps/typer.svg
  /usr/share/man/man6/typer.6.gz /usr/share/man/ru/man6/typer.6.gz
  /usr/share/doc/zgr-typer/copyright /usr/share/doc/zgr-typer/changelog.Debian.gz"
for f in $expected_zgr; do check "zgr holds $f" grep -qx "$f" "$scratch/zgr.files"; done
for f in $expected_typer; do check "zgr-typer holds $f" grep -qx "$f" "$scratch/zgr-typer.files"; done
check "the packages share no file" bash -c "[ -z \"\$(comm -12 '$scratch/zgr.files' '$scratch/zgr-typer.files')\" ]"
check "zgr-typer holds no program of the editor" \
  bash -c "! grep -v '^/usr/share/doc/zgr-typer/' '$scratch/zgr-typer.files' | grep -q 'zgr'"
check "zgr holds nothing of the game" bash -c "! grep -q 'typer' '$scratch/zgr.files'"

# The packaged programs are stripped, position-independent, and bound at start-up with read-only
# relocations (lintian reports a missing relro or PIE, but not every missing flag).
for program in root/zgr/usr/bin/zgr root/zgr/usr/bin/zgr-convert root/zgr-typer/usr/games/typer; do
  elf=$scratch/$program
  check "${program##*/} is PIE and bound now" bash -c "readelf -d '$elf' | grep -q 'Flags: NOW PIE'"
  check "${program##*/} has read-only relocations" bash -c "readelf -lW '$elf' | grep -q GNU_RELRO"
  check "${program##*/} is stripped" bash -c "! readelf -SW '$elf' | grep -q -e '\.symtab' -e '\.debug_'"
done

# AppStream metadata: one component a package, valid, and launching that package's desktop entry.
# --no-net: the screenshots are published on the home page, which a test machine cannot reach.
for entry in zgr:zgr zgr-typer:typer; do
  pkg=${entry%:*} program=${entry#*:}
  metainfo=$(echo "$scratch/root/$pkg"/usr/share/metainfo/*.metainfo.xml)
  check "$pkg has one metainfo file" test -f "$metainfo"
  check "$pkg metainfo is valid (pedantic)" appstreamcli validate --pedantic --no-net "$metainfo"
  check "$pkg metainfo launches $program.desktop" grep -q ">$program.desktop</launchable>" "$metainfo"
  desktop=$scratch/root/$pkg/usr/share/applications/$program.desktop
  check "$pkg desktop entry is valid" desktop-file-validate "$desktop"
done
check "typer's entry opens a terminal" grep -qx 'Terminal=true' \
  "$scratch/root/zgr-typer/usr/share/applications/typer.desktop"
check "typer's entry starts the installed game" grep -qx 'Exec=/usr/games/typer' \
  "$scratch/root/zgr-typer/usr/share/applications/typer.desktop"

# Manual pages: English ones read without warning in the C locale, Russian ones in UTF-8; every
# page has a name line for the whatis database and an exit-status section.
for page in "$scratch"/root/*/usr/share/man/man?/*.gz "$scratch"/root/*/usr/share/man/ru/man?/*.gz; do
  name=${page#"$scratch"/root/*/usr/share/}
  case $name in man/ru/*) locale=C.UTF-8 status_heading='СОСТОЯНИЕ ВЫХОДА' ;;
                *) locale=C status_heading='EXIT STATUS' ;; esac
  warnings=$(LANG=$locale LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  check "$name renders without warnings" test -z "$warnings"
  [ -z "$warnings" ] || echo "$warnings" | head -5
  check "$name has a whatis line" bash -c "lexgrog '$page' | grep -q ' - '"
  check "$name has an exit-status section" bash -c "zcat '$page' | grep -q '^.SH $status_heading'"
  check "$name has every placeholder filled in" bash -c "! zcat '$page' | grep -q '@ZGR_'"
done
for lang in "" ru/; do
  check "${lang}zgr.1 names the installed data directory" bash -c \
    "zcat '$scratch/root/zgr/usr/share/man/${lang}man1/zgr.1.gz' | grep -q '^.IR /usr/share/zgr '"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
