#!/usr/bin/env bash
# zgr without a graphical display: a clear message, exit status 1, at once, no crash.
#   no_display.sh BIN_DIR CASE      CASE: unset (no DISPLAY nor WAYLAND_DISPLAY), bogus
#   (DISPLAY names a server that is not there)
set -u
BIN=$1
CASE=$2
. "$(dirname "$0")/lib.sh"
[ -x "$BIN/zgr" ] || skip "zgr is not built"
# SDL's probe of D-Bus leaves an allocation of libdbus behind; the editor's own leaks are
# checked by its tests on the headless back end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

case $CASE in
  unset) env=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER) ;;
  bogus) env=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711) ;;
  *) echo "unknown case $CASE"; exit 2 ;;
esac
status=0
start=$(date +%s%N)
(cd "$WORK" && timeout 20 "${env[@]}" "$BIN/zgr" >"$WORK/out" 2>"$WORK/err") || status=$?
ms=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "^zgr: cannot open a window: no graphical display" "$WORK/err" ||
  fail "no clear message: $(cat "$WORK/err")"
if grep -qE 'Sanitizer|runtime error' "$WORK/err"; then fail "sanitizer report"; fi
[ ! -s "$WORK/out" ] || fail "output on stdout"
[ "$ms" -lt 5000 ] || fail "took $ms ms to give up"
echo "ok: $CASE ($ms ms)"
