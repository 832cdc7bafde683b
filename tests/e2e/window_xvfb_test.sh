#!/usr/bin/env bash
# The editor's window on a real X server (Xvfb, no window manager): refuses to start without a
# display, turns typed keys of the Latin and Russian layouts into the PC keyboard's events,
# shows the picture at 4:3 with sharp pixels, carries the icon, and ends on Ctrl+Q and on the
# close button. Xvfb's GL runs on the processor: the window never loads GL when it knows so,
# keeps that verdict for the display (a broken cache file ignored), probes no more once it is
# kept, and leaves SDL's GL renderer when a kept verdict that promised a GPU proves wrong.
#   window_xvfb_test.sh BIN_DIR     (BIN_DIR holds window-demo and xkeys)
set -u
source "$(dirname "$0")/../lib/xvfb.sh"
bin=$1
need_x_tools xdotool setxkbmap
[ -x "$bin/window-demo" ] && [ -x "$bin/xkeys" ] || { echo "skipped: not built"; exit 77; }

x_scratch  # $work; the demo runs as $app

start_xvfb "$work" || fail "no X server"

# Without a display: a clear message and exit status 1, at once.
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/window-demo" 2>&1 >/dev/null)
rc=$?
[ "$rc" -eq 1 ] || fail "without a display the exit status was $rc"
grep -q "не удаётся открыть окно: не найден графический дисплей" <<<"$msg" || fail "message: $msg"

setxkbmap -layout us,ru || fail "setxkbmap"

start_demo() {
  "$bin/window-demo" >"$work/out" 2>"$work/err" &
  app=$!
  win=$(window_of "$app" "zgr window demo")
  [ -n "$win" ] || fail "no window appeared"
}
# Waits for the demo to end; fails unless it ends with exit status 0.
expect_exit_0() {
  app_ended || fail "$1: still running"
  [ "$app_status" -eq 0 ] || fail "$1: exit status $app_status"
}

# The verdicts kept for displays; $XDG_CACHE_HOME is in $work (start_xvfb).
cache="$XDG_CACHE_HOME/zgr/renderer"
here="$(uname -n) x11 $DISPLAY"
mkdir -p "$(dirname "$cache")"
printf 'zgr renderer 1\n%s gl\n\377\n' "$here" >"$cache"  # a line without its time: no verdict
threads_of() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
kept_verdict() { awk -v here="$here" 'NR == 1 && $0 != "zgr renderer 1" { exit }
  NR > 1 && $1 " " $2 " " $3 == here && NF == 5 { print $4 }' "$cache" 2>/dev/null; }

start_demo
# Xvfb has no GPU: its GL runs on the processor (llvmpipe). With no verdict kept, the window
# draws on its own pixels and leaves GL to the probe's child: GL's rasteriser would bring a
# thread per core.
threads=$(threads_of "$app")
[ "$threads" = 1 ] || fail "$threads threads: the window loaded GL"
# X keycodes are Linux key codes + 8: a 38, q 24, s 39, left Shift 50, left Ctrl 37, left Alt 64,
# Enter 36, Esc 9, F2 68. Keys 30 ms apart, as a person types them.
k() { "$bin/xkeys" "$@" || fail "xkeys $*"; }
k sleep 200 tap 38 sleep 30 down 50 sleep 30 tap 38 sleep 30 up 50 sleep 30 \
  down 37 sleep 30 tap 38 sleep 30 up 37 sleep 30 tap 64 sleep 30 tap 36 sleep 30 tap 9 \
  sleep 30 group 1 sleep 100 tap 24 sleep 30 down 50 sleep 30 tap 39 sleep 30 up 50 sleep 30 \
  group 0 sleep 100 tap 68 sleep 300
cat >"$work/want" <<'EOF'
press   scan=1E shift=00 char=61 plain=61
release scan=1E shift=00 char=00 plain=00
press   scan=2A shift=02 char=00 plain=00
press   scan=1E shift=02 char=41 plain=41
release scan=1E shift=02 char=00 plain=00
release scan=2A shift=00 char=00 plain=00
press   scan=1D shift=04 char=00 plain=00
press   scan=1E shift=04 char=01 plain=61
release scan=1E shift=04 char=00 plain=00
release scan=1D shift=00 char=00 plain=00
press   scan=38 shift=08 char=00 plain=00
release scan=38 shift=00 char=00 plain=00
press   scan=1C shift=00 char=0D plain=0D
release scan=1C shift=00 char=00 plain=00
press   scan=01 shift=00 char=1B plain=1B
release scan=01 shift=00 char=00 plain=00
press   scan=10 shift=00 char=A9 plain=A9
release scan=10 shift=00 char=00 plain=00
press   scan=2A shift=02 char=00 plain=00
press   scan=1F shift=02 char=9B plain=9B
release scan=1F shift=02 char=00 plain=00
release scan=2A shift=00 char=00 plain=00
press   scan=3C shift=00 char=00 plain=00
release scan=3C shift=00 char=00 plain=00
EOF
diff "$work/want" "$work/out" >"$work/diff" || fail "key events differ: $(cat "$work/diff")"

# F2 drew the test pattern: look at it on the screen.
eval "$(xdotool getwindowgeometry --shell "$win")"  # X Y WIDTH HEIGHT
[ $((WIDTH * 3)) -eq $((HEIGHT * 4)) ] || fail "window ${WIDTH}x${HEIGHT} is not 4:3"
colour_at() { "$bin/xkeys" row "$1,$2,1"; }  # screen x y -> #RRGGBB
check() {  # picture x y want: the colour in the middle of that picture pixel
  local got
  got=$(colour_at $((X + (2 * $1 + 1) * WIDTH / 640)) $((Y + (2 * $2 + 1) * HEIGHT / 400)))
  [ "$got" = "$3" ] || fail "pixel ($1,$2) is $got, want $3"
}
check 20 12 '#000000'
check 60 12 '#55FFFF'
check 100 12 '#FF55FF'
check 140 12 '#FFFFFF'
check 200 60 '#FFFFFF'
check 0 150 '#FFFFFF'  # the border
[ "$(colour_at $((X - 2)) $((Y - 2)))" = '#000000' ] || fail "outside the window"
# One-pixel columns (rows 90..109 alternate black and white) come out equally wide.
per=$((WIDTH / 320))
line=$("$bin/xkeys" row "$((X + per * 40)),$((Y + 100 * HEIGHT / 200)),$((per * 16))")
want=""
for i in $(seq 0 15); do
  c='#000000'
  [ $((i % 2)) -eq 1 ] && c='#FFFFFF'
  for _ in $(seq "$per"); do want+="${want:+ }$c"; done
done
[ "$line" = "$want" ] || fail "one-pixel columns: $line"

# The window carries the desktop icon's 32-pixel picture for task bars: side, side, then ARGB.
if command -v xprop >/dev/null; then
  want_icon="32, 32, $(awk 'BEGIN { v["."] = "4278190080"; v["c"] = "4283826175"; v["m"] = "4294923775"
    v["w"] = "4294967295" } { for (i = 1; i <= length($0); ++i) printf "%s%s", (n++ ? ", " : ""), v[substr($0, i, 1)] }' \
    "$(dirname "$0")/../../icons/zgr-32.txt")"
  got_icon=$(xprop -id "$win" -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON | sed 's/^[^=]*= //')
  [ "$got_icon" = "$want_icon" ] || fail "window icon: ${got_icon:0:80}..."
fi

# The probe's verdict is kept once the window hears of it (a key wakes it).
for _ in $(seq 100); do
  [ "$(kept_verdict)" = software ] && break
  k tap 50 sleep 100
done
[ "$(kept_verdict)" = software ] || fail "no verdict kept: $(cat "$cache")"

# Ctrl+Q ends the program.
k down 37 sleep 30 tap 24 sleep 30 up 37
expect_exit_0 "Ctrl+Q"

# So does the window's close button (WM_DELETE_WINDOW). The verdict is kept: no probe now.
start_demo
k sleep 200
[ -z "$(ps -o pid= --ppid "$app")" ] || fail "a probe ran with the verdict kept"
[ "$(threads_of "$app")" = 1 ] || fail "the kept verdict loaded GL"
k close "$win"
expect_exit_0 "close button"
grep -q '^close$' "$work/out" || fail "close not reported"

# A kept verdict that says GPU where GL runs on the processor: the window tries SDL's GL
# renderer, leaves it, draws on its own pixels all the same, and keeps the truth.
printf 'zgr renderer 1\n%s gl %s\n' "$here" "$(date +%s)" >"$cache"
start_demo
k sleep 200 tap 68 sleep 300  # F2: the test pattern
eval "$(xdotool getwindowgeometry --shell "$win")"
check 60 12 '#55FFFF'
check 100 12 '#FF55FF'
check 0 150 '#FFFFFF'
[ "$(kept_verdict)" = software ] || fail "the wrong verdict stayed: $(cat "$cache")"
k close "$win"
expect_exit_0 "close after leaving GL"

# The same verdict where no GL library loads at all: the window's own pixels, GL never loaded.
printf 'zgr renderer 1\n%s gl %s\n' "$here" "$(date +%s)" >"$cache"
SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1 start_demo
k sleep 200 tap 68 sleep 300
check 140 12 '#FFFFFF'
check 20 12 '#000000'
[ "$(threads_of "$app")" = 1 ] || fail "$(threads_of "$app") threads where GL does not load"
[ "$(kept_verdict)" = software ] || fail "the verdict stayed where GL does not load: $(cat "$cache")"
k close "$win"
expect_exit_0 "close where GL does not load"
echo "window under Xvfb: all checks passed"
