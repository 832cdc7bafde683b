#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file lands where it belongs, and an installed
# editor started from an unrelated directory finds its data files in PREFIX/share/zgr.
#   install_test.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
source "$(dirname "$0")/../lib/checks.sh"

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }
for f in bin/zgr games/typer bin/zgr-convert share/zgr/zgr.typ share/zgr/zgr.scr \
         share/applications/zgr.desktop share/icons/hicolor/scalable/apps/zgr.svg \
         share/applications/typer.desktop share/icons/hicolor/scalable/apps/typer.svg \
         share/man/man1/zgr.1.gz share/man/man1/zgr-convert.1.gz share/man/man6/typer.6.gz \
         share/man/ru/man1/zgr.1.gz share/man/ru/man1/zgr-convert.1.gz \
         share/man/ru/man6/typer.6.gz; do
  check "installed $f" test -s "$prefix/$f"
done
check "zgr.scr is the built one" cmp "$build/bin/zgr.scr" "$prefix/share/zgr/zgr.scr"
check "installed zgr-convert runs" "$prefix/bin/zgr-convert" --help
# Installed paths named in the manual and the game's desktop entry follow the prefix given here.
check "manual page names PREFIX/share/zgr" \
  bash -c "zcat '$prefix/share/man/man1/zgr.1.gz' | grep -q '^.IR $prefix/share/zgr '"
check "game's desktop entry starts PREFIX/games/typer" \
  grep -qx "Exec=$prefix/games/typer" "$prefix/share/applications/typer.desktop"

# The headless editor stands in for the installed one: same data-file lookup, from PREFIX/bin.
cp "$build/bin/zgr-run" "$prefix/bin/"
printf 'dump start.zgr\nstate\n' > "$elsewhere/start.zgrs"
state=$(cd "$elsewhere" && "$prefix/bin/zgr-run" start.zgrs)
check "installed editor starts in menu mode" grep -q '^mode=menu ' <<<"$state"
(cd "$build/bin" && ./zgr-run "$elsewhere/start.zgrs" >/dev/null && mv start.zgr "$elsewhere/built.zgr")
check "installed editor shows the same start screen" cmp "$elsewhere/start.zgr" "$elsewhere/built.zgr"

echo "$failures failed"
[ "$failures" -eq 0 ]
