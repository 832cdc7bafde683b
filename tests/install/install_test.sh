#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file lands where it belongs, and an installed
# editor started from an unrelated directory finds its data files in PREFIX/share/zgr.
#   install_test.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }
for f in bin/zgr bin/typer bin/zgr-convert share/zgr/zgr.typ share/zgr/zgr.scr \
         share/applications/zgr.desktop share/icons/hicolor/scalable/apps/zgr.svg \
         share/man/man1/zgr.1 share/man/man1/zgr-convert.1 share/man/man6/typer.6 \
         share/man/ru/man1/zgr.1; do
  check "installed $f" test -s "$prefix/$f"
done
check "zgr.scr is the built one" cmp "$build/bin/zgr.scr" "$prefix/share/zgr/zgr.scr"
check "installed zgr-convert runs" "$prefix/bin/zgr-convert" --help
if command -v desktop-file-validate >/dev/null; then
  check "desktop entry is valid" desktop-file-validate "$prefix/share/applications/zgr.desktop"
fi
if command -v man >/dev/null; then
  check "manual page renders" sh -c "man -l '$prefix/share/man/man1/zgr.1' >/dev/null 2>&1"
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
