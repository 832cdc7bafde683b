#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file lands where it belongs with its mode
# whatever the umask, nothing only a Debian package has is installed, the manual pages and the
# AppStream files carry the release of NEWS, and an installed editor started from an unrelated
# directory finds its data files in PREFIX/share/zgr.
#   install_test.sh BUILD_DIR with-typer|without-typer VERSION DATE
set -u
build=$1 typer=$2 version=$3 date=$4
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
source "$(dirname "$0")/../lib/checks.sh"

(umask 077 && cmake --install "$build" --prefix "$prefix" >/dev/null) ||
  { echo "FAIL cmake --install"; exit 1; }
files="bin/zgr bin/zgr-convert share/zgr/zgr.typ share/zgr/zgr.scr
  share/applications/zgr.desktop share/icons/hicolor/scalable/apps/zgr.svg
  share/man/man1/zgr.1.gz share/man/man1/zgr-convert.1.gz
  share/man/ru/man1/zgr.1.gz share/man/ru/man1/zgr-convert.1.gz"
typer_files="games/typer share/applications/typer.desktop
  share/icons/hicolor/scalable/apps/typer.svg share/man/man6/typer.6.gz share/man/ru/man6/typer.6.gz"
if [ "$typer" = with-typer ]; then
  files+=" $typer_files"
else
  for f in $typer_files; do check "no $f without the game" test ! -e "$prefix/$f"; done
fi
for f in $files; do
  check "installed $f" test -s "$prefix/$f"
done
check "nothing only a Debian package has (copyright, changelog, lintian overrides)" \
  test -z "$(cd "$prefix" && find . -path ./share/doc -o -path ./share/lintian -o -name copyright \
             -o -name 'changelog*')"
# Directories follow the umask, as mkdir does; the files' modes are the installation's own.
check "under umask 077 programs are 755, other files 644" \
  test -z "$(cd "$prefix" && find . -type f ! -perm 644 ! \( -perm 755 -path './*bin/*' \) \
             ! \( -perm 755 -path './games/*' \))"

# The release of NEWS: every manual page's date and version line, the first AppStream release.
for page in "$prefix"/share/man/man?/*.gz "$prefix"/share/man/ru/man?/*.gz; do
  check "${page#"$prefix"/} is dated $date, version $version" \
    bash -c "zcat '$page' | grep -Eq '^\.TH [^ ]* [0-9] $date \"(zgr|typer) $version\" '"
done
for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
  check "${metainfo##*/} names release $version of $date first" \
    bash -c "grep -m1 '<release ' '$metainfo' | grep -qF '<release version=\"$version\" date=\"$date\"/>'"
done
check "zgr.scr is the built one" cmp "$build/bin/zgr.scr" "$prefix/share/zgr/zgr.scr"
check "installed zgr-convert runs" "$prefix/bin/zgr-convert" --help
# Installed paths named in the manual and the game's desktop entry follow the prefix given here.
check "manual page names PREFIX/share/zgr" \
  bash -c "zcat '$prefix/share/man/man1/zgr.1.gz' | grep -q '^.IR $prefix/share/zgr '"
if [ "$typer" = with-typer ]; then
  check "game's desktop entry starts PREFIX/games/typer" \
    grep -qx "Exec=$prefix/games/typer" "$prefix/share/applications/typer.desktop"
fi

# The headless editor stands in for the installed one: same data-file lookup, from PREFIX/bin.
cp "$build/bin/zgr-run" "$prefix/bin/"
printf 'dump start.zgr\nstate\n' > "$elsewhere/start.zgrs"
state=$(cd "$elsewhere" && "$prefix/bin/zgr-run" start.zgrs)
check "installed editor starts in menu mode" grep -q '^mode=menu ' <<<"$state"
(cd "$build/bin" && ./zgr-run "$elsewhere/start.zgrs" >/dev/null && mv start.zgr "$elsewhere/built.zgr")
check "installed editor shows the same start screen" cmp "$elsewhere/start.zgr" "$elsewhere/built.zgr"

echo "$failures failed"
[ "$failures" -eq 0 ]
