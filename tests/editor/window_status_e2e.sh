#!/usr/bin/env bash
# The real zgr under Xvfb: the status line under the picture and the outline round the cursor,
# F12 and the settings file that keeps its choice (a broken one ignored with a message), and the
# question closing the window asks when pictures are not saved, answered on the message box.
#   window_status_e2e.sh ZGR XKEYS
set -u
source "$(dirname "$0")/../lib/xvfb.sh"
zgr=$1
xkeys=$2
need_x_tools xdotool xwd convert xwininfo
[ -x "$xkeys" ] || { echo "skipped: xkeys is not built"; exit 77; }
x_scratch  # $work; zgr runs as $app
start_xvfb "$work" || fail "no X server"
export XDG_CONFIG_HOME="$work/config"
conf="$XDG_CONFIG_HOME/zgr/zgr.conf"

start_zgr() {
  (cd "$work" && exec "$zgr" >/dev/null 2>"$work/err") &
  app=$!
  win=$(window_of "$app" zgr)
  [ -n "$win" ] || fail "no window appeared"
  sleep 1.5  # start-up's glide
}
key() {  # xdotool keys, each given time to be served
  local k
  for k in "$@"; do
    xdotool key "$k" || fail "xdotool key $k"
    sleep 0.3
  done
}
shot() {
  xwd -id "$win" -silent >"$work/shot.xwd" || fail "xwd"
  convert "$work/shot.xwd" "$work/shot.png" || fail "convert"
}
px() { convert "$work/shot.png" -format "#%[hex:p{$1,$2}]" info: | cut -c1-7; }
# within SECONDS CMD...: true once CMD succeeds, retried for that long (a loaded machine serves
# keys and draws frames late).
within() {
  local limit=$(($1 * 10))
  shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
px_is() { shot && [ "$(px "$1" "$2")" = "$3" ]; }
expect_px() {  # x y colour what
  within 5 px_is "$1" "$2" "$3" || fail "$4: ($1,$2) is $(px "$1" "$2"), want $3"
}
# How many window pixels have this colour.
count() {
  convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
geometry() { xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }'; }
close_window() { "$xkeys" close "$win" || fail "xkeys close"; }
dialog() { xwininfo -root -children | awk '/"Выход из zgr"/ { print $1; exit }'; }
has_dialog() { [ -n "$(dialog)" ]; }
answer() {  # the message box's key: Escape goes back, Return quits
  local box
  within 10 has_dialog || fail "no question on closing"
  box=$(dialog)
  xdotool windowfocus "$box" && xdotool key "$1" || fail "answering the question"
  sleep 0.5
}

start_zgr
# 640x480 for the picture on this 1024x768 screen, and 29 rows of window for the status line.
[ "$(geometry)" = 640x509 ] || fail "window $(geometry), want 640x509"
key Escape
expect_px 600 481 '#55FFFF' "the status line's background"
expect_px 16 494 '#FFFFFF' "the swatch of colour 4"
black=$(convert "$work/shot.png" -crop 600x25+40+482 +repage -fill white +opaque '#000000' \
  -fill black -opaque '#000000' -negate -format '%[fx:round(mean*w*h)]' info:)
[ "$black" -gt 300 ] || fail "only $black text pixels in the status line"
# The cursor at (160,100): a yellow frame inside a black one round its 3x3 points.
expect_px 320 236 '#FFFF55' "the outline's top"
expect_px 320 244 '#FFFF55' "the outline's bottom"
expect_px 320 235 '#000000' "the outline's black edge"
key Control_L 2 Right
expect_px 16 494 '#55FFFF' "the swatch after choosing colour 2"
expect_px 322 236 '#FFFF55' "the outline moved with the cursor"

# F12 hides both and keeps the choice.
key F12
expect_px 600 500 '#000000' "no status line after F12"
[ "$(count '#FFFF55')" = 0 ] || fail "an outline is left after F12"
within 5 grep -qx 'status_line=off' "$conf" 2>/dev/null || fail "F12 not kept: $(cat "$conf" 2>&1)"

# Nothing changed the picture: closing ends zgr at once.
close_window
app_ended || fail "closing with nothing to lose did not end zgr"
[ "$app_status" -eq 0 ] || fail "zgr ended with status $app_status"
[ -z "$(dialog)" ] || fail "a question with nothing to lose"

# The next start has it hidden, so the window is only the picture's; F12 brings it back.
start_zgr
[ "$(geometry)" = 640x480 ] || fail "hidden status line: window $(geometry), want 640x480"
key F12
within 5 grep -qx 'status_line=on' "$conf" || fail "F12 again: $(cat "$conf")"
# A fill: closing asks; Esc goes back to the editor, Return quits.
key Escape p
close_window
answer Escape
within 5 bash -c '! xwininfo -root -children | grep -q "Выход из zgr"' || fail "the question stays"
kill -0 "$app" 2>/dev/null || fail "zgr ended although the question was answered with Esc"
close_window
answer Return
app_ended || fail "zgr did not end on Return to the question"
[ "$app_status" -eq 0 ] || fail "zgr ended with status $app_status"

# A broken settings file is ignored with a message; the status line is shown.
printf 'status_line=maybe\n' >"$conf"
start_zgr
[ "$(geometry)" = 640x509 ] || fail "broken settings: window $(geometry)"
within 5 grep -q 'файл настроек не взят' "$work/err" || fail "no message for the broken file"
xdotool key ctrl+q
app_ended || fail "Ctrl+Q did not end zgr"
echo "status line, outline, F12 and its setting, the close question: all checks passed"
