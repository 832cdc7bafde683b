#!/usr/bin/env bash
# zgr in a window under Xvfb, sent SIGTERM or SIGINT: the window closes and the program dies of
# that very signal (a shell reports 128 + its number), as the game does, instead of ending as if
# the user had chosen to quit.
#   zgr_signals.sh BIN_DIR SIGNAL        SIGNAL: TERM or INT
set -u
BIN=$1
SIGNAL=$2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../lib/xvfb.sh"
[ -x "$BIN/zgr" ] || skip "zgr is not built"
need_x_tools xdotool
x_scratch
WORK=$work  # where fail() finds the program's output
start_xvfb "$work" || fail "no X server"

# With job control a background job keeps SIGINT as it was (else the shell would ignore it).
set -m
(cd "$work" && exec "$BIN/zgr" >"$work/out" 2>"$work/err") &
app=$!
set +m
[ -n "$(window_of "$app" zgr)" ] || fail "no window appeared"
sleep 1  # into the start-up animation's loop
kill -s "$SIGNAL" "$app"
app_ended || fail "zgr still runs 5 s after SIG$SIGNAL"
want=$((128 + $(kill -l "$SIGNAL")))
[ "$app_status" -eq "$want" ] || fail "zgr ended with status $app_status after SIG$SIGNAL, not $want"
if grep -qE 'Sanitizer|runtime error' "$work/err"; then fail "sanitizer report"; fi
echo "ok: SIG$SIGNAL ends zgr with status $app_status"
