#!/usr/bin/env bash
# Without a sound device. typer (in tmux) must run silent: the same start screen as with SDL's
# silent "dummy" driver, no message of ALSA or SDL anywhere on its screen, no delay, a normal
# game and exit. zgr (under Xvfb) uses no sound: it must start and end as usual.
#   no_audio.sh BIN_DIR PROGRAM DRIVER
# PROGRAM: typer or zgr. DRIVER: none (a driver SDL does not have), alsa (ALSA with a device
# that does not exist), dsp (OSS without /dev/dsp), default (whatever this machine has).
set -u
BIN=$1
PROGRAM=$2
DRIVER=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../lib/xvfb.sh"
WORK=$(mktemp -d)
# The game keeps its results in the scratch folder, never in the home.
export XDG_STATE_HOME="$WORK/state"

audio_env() {
  case $DRIVER in
    none) echo "SDL_AUDIODRIVER=nosuchdriver" ;;
    alsa) echo "SDL_AUDIODRIVER=alsa AUDIODEV=hw:47,0" ;;
    dsp) echo "SDL_AUDIODRIVER=dsp AUDIODEV=/nonexistent/dsp" ;;
    default) echo "" ;;
    dummy) echo "SDL_AUDIODRIVER=dummy" ;;
    *) echo "unknown driver $DRIVER" >&2; exit 2 ;;
  esac
}
noise='ALSA|SDL|audio|Audio|error|Error|Couldn|cannot|lib'

typer_case() {
  command -v tmux >/dev/null || skip "tmux is not installed"
  [ -x "$BIN/typer" ] || skip "typer is not built"
  # Global, not local: the EXIT trap runs after this function has returned.
  SOCK=zgr-faults-audio-$$
  # The socket in the scratch folder: tmux leaves it behind after kill-server.
  tmx() { LC_ALL=C.UTF-8 tmux -u -S "$WORK/tmux-$SOCK" -f /dev/null "$@"; }
  trap 'tmx kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

  # start NAME ENV: a window of the session running typer with ENV, then a shell line.
  start() {
    cat >"$WORK/$1.sh" <<SCRIPT
env $2 "$BIN/typer"
echo "rc=\$?"
sleep 600
SCRIPT
    if tmx has-session 2>/dev/null; then
      tmx new-window -d -n "$1" sh "$WORK/$1.sh"
    else
      LC_ALL=C.UTF-8 TERM=xterm-256color tmx new-session -d -x 80 -y 25 -n "$1" sh "$WORK/$1.sh" ||
        skip "tmux cannot start a session"
    fi
    tmx resize-window -t "$1" -x 80 -y 25 2>/dev/null
  }
  # wait_for WINDOW TEXT: until the window shows TEXT (10 s at most).
  wait_for() {
    for _ in $(seq 200); do
      tmx capture-pane -p -t "$1" 2>/dev/null | grep -qF -- "$2" && return 0
      sleep 0.05
    done
    tmx capture-pane -p -t "$1" >"$WORK/out" 2>&1
    fail "window $1 never showed '$2'"
  }

  start reference "SDL_AUDIODRIVER=dummy"
  wait_for reference "Нажмите любую клавишу..."
  local t0 t1
  t0=$(date +%s%N)
  start silent "$(audio_env)"
  wait_for silent "Нажмите любую клавишу..."
  t1=$(date +%s%N)
  sleep 0.2  # anything printed late would show by now
  tmx capture-pane -p -e -t reference >"$WORK/reference"
  tmx capture-pane -p -e -t silent >"$WORK/silent"
  cmp -s "$WORK/reference" "$WORK/silent" ||
    fail "the start screen differs from the dummy driver's: $(diff "$WORK/reference" "$WORK/silent" | head -n 8)"
  local ms=$(((t1 - t0) / 1000000))
  [ "$ms" -lt 3000 ] || fail "the start screen took $ms ms"

  # A game with the tone switched on, a hit, the exit question and "y".
  tmx send-keys -t silent Enter
  sleep 0.3
  tmx send-keys -t silent a
  sleep 0.5
  tmx send-keys -t silent Escape
  wait_for silent "Выход (Y-да/N-нет)"
  tmx send-keys -t silent y
  wait_for silent "rc=0"
  tmx capture-pane -p -S - -t silent >"$WORK/out"
  if grep -qE "$noise" "$WORK/out"; then fail "a message on the game's screen"; fi
  echo "ok: typer with audio driver $DRIVER (start screen in $ms ms)"
}

zgr_case() {
  need_x_tools xdotool
  [ -x "$BIN/zgr" ] || skip "zgr is not built"
  x_scratch "$WORK"  # zgr runs as $app
  start_xvfb "$WORK" || fail "no X server"
  (cd "$WORK" && exec env $(audio_env) "$BIN/zgr" >"$WORK/out" 2>"$WORK/err") &
  app=$!
  local win
  win=$(window_of "$app" zgr)
  [ -n "$win" ] || fail "no window appeared"
  sleep 1.5  # start-up's glide
  xdotool key Escape
  sleep 0.5
  xdotool key ctrl+q  # from drawing mode
  app_ended || fail "zgr still runs after Ctrl+Q"
  [ "$app_status" -eq 0 ] || fail "zgr ended with status $app_status"
  if grep -qE "$noise" "$WORK/err"; then fail "messages: $(cat "$WORK/err")"; fi
  echo "ok: zgr with audio driver $DRIVER"
}

case $PROGRAM in
  typer) typer_case ;;
  zgr) zgr_case ;;
  *) echo "unknown program $PROGRAM"; exit 2 ;;
esac
