#!/usr/bin/env bash
# zgr in a window under Xvfb, sent SIGTERM or SIGINT: the window closes and the program dies of
# that very signal (a shell reports 128 + its number), as the game does, instead of ending as if
# the user had chosen to quit.
#   zgr_signals.sh BIN_DIR SIGNAL        SIGNAL: TERM or INT
set -u
BIN=$1
SIGNAL=$2
. "$(dirname "$0")/lib.sh"
[ -x "$BIN/zgr" ] || skip "zgr is not built"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
source "$(dirname "$0")/../lib/xvfb.sh"
# The X and GL libraries SDL loads report leaks of their own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

WORK=$(mktemp -d)
editor=""
xvfb_pid=""
cleanup() {
  [ -n "$editor" ] && kill -KILL "$editor" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
start_xvfb "$WORK" || fail "no X server"

# With job control a background job keeps SIGINT as it was (else the shell would ignore it).
set -m
(cd "$WORK" && exec "$BIN/zgr" >"$WORK/out" 2>"$WORK/err") &
editor=$!
set +m
win=$(timeout 10 xdotool search --sync --pid "$editor" --name zgr | head -1)
[ -n "$win" ] || fail "no window appeared"
sleep 1  # into the start-up animation's loop
kill -s "$SIGNAL" "$editor"
for _ in $(seq 200); do kill -0 "$editor" 2>/dev/null || break; sleep 0.05; done
kill -0 "$editor" 2>/dev/null && fail "zgr still runs 10 s after SIG$SIGNAL"
status=0
wait "$editor" || status=$?
editor=""
want=$((128 + $(kill -l "$SIGNAL")))
[ "$status" -eq "$want" ] || fail "zgr ended with status $status after SIG$SIGNAL, not $want"
if grep -qE 'Sanitizer|runtime error' "$WORK/err"; then fail "sanitizer report"; fi
echo "ok: SIG$SIGNAL ends zgr with status $status"
