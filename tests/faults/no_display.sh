#!/usr/bin/env bash
# zgr without a graphical display: one clear Russian line and nothing of SDL's or its libraries'
# own, exit status 1, at once, no crash.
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
  # Without XDG_RUNTIME_DIR, SDL's Wayland probe makes libwayland complain on stderr.
  bogus) env=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=:4711) ;;
  *) echo "unknown case $CASE"; exit 2 ;;
esac
status=0
start=$(date +%s%N)
(cd "$WORK" && timeout 20 "${env[@]}" "$BIN/zgr" >"$WORK/out" 2>"$WORK/err") || status=$?
ms=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -qx "zgr: не удаётся открыть окно: не найден графический дисплей (.*)" "$WORK/err" ||
  fail "no clear message: $(cat "$WORK/err")"
if grep -qE 'Sanitizer|runtime error' "$WORK/err"; then fail "sanitizer report"; fi
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "more than our one line: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "output on stdout"
[ "$ms" -lt 5000 ] || fail "took $ms ms to give up"
echo "ok: $CASE ($ms ms)"
