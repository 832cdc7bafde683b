#!/usr/bin/env bash
# typer sent a signal in the middle of a game in tmux: it must give the terminal back sane
# (canonical mode and echo on, the cursor visible, keypad mode and the alternate screen left),
# leave its last screen in view, and then die of that very signal, so that a plain sh reports
# 128 + the signal's number.
#   typer_signals.sh BIN_DIR MOMENT SIGNAL
# MOMENT: falling (a letter falls, the tone switched on), paused, question (the exit question),
#         name (the name prompt of the best-results table after a game with a hit)
# SIGNAL: the name of any signal whose default action ends a process (TERM, HUP, PIPE, ...)
set -u
BIN=$1
MOMENT=$2
SIGNAL=$3
. "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || skip "tmux is not installed"
[ -x "$BIN/typer" ] || skip "typer is not built"

WORK=$(mktemp -d)
# The game keeps its results in the scratch folder, never in the home.
export XDG_STATE_HOME="$WORK/state"
sock=zgr-faults-$$-$MOMENT-$SIGNAL
# The socket in the scratch folder: tmux leaves it behind after kill-server.
tmx() { LC_ALL=C.UTF-8 tmux -u -S "$WORK/tmux-$sock" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
# fail() shows the pane as the test left it.
screen_now() { tmx capture-pane -p >"$WORK/out" 2>&1; }

# wait_for TEXT [SECONDS]: until the pane shows TEXT.
wait_for() {
  local limit=$(( ${2:-20} * 20 ))
  for _ in $(seq "$limit"); do
    tmx capture-pane -p 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  screen_now
  fail "the pane never showed '$1'"
}

# The parent is perl (always there: perl-base is essential), not sh, because it tells a signal
# death from an exit with the same number; it reports both as sh would, 128 + n for a signal.
cat >"$WORK/parent.pl" <<'PERL'
my ($pid_file, @command) = @ARGV;
my $pid = fork() // die "fork: $!";
if ($pid == 0) {
  open(my $f, '>', $pid_file) or die; print $f "$$\n"; close $f;
  exec(@command) or die "exec: $!";
}
waitpid($pid, 0);
print(($? & 127) ? 'rc=' . (128 + ($? & 127)) . " by signal\n" : 'rc=' . ($? >> 8) . "\n");
PERL
cat >"$WORK/run.sh" <<SCRIPT
ulimit -c 0
perl "$WORK/parent.pl" "$WORK/pid" "$BIN/typer"
stty -a >"$WORK/stty"
echo READY
read line
echo "got:\$line"
sleep 600
SCRIPT
LC_ALL=C.UTF-8 TERM=xterm-256color tmx new-session -d -x 80 -y 25 sh "$WORK/run.sh" ||
  skip "tmux cannot start a session"
wait_for "Нажмите любую клавишу..."

case $MOMENT in
  falling)
    tmx send-keys x        # the start key, judged against the first letter: a miss
    tmx send-keys Enter    # the falling tone on
    sleep 0.4 ;;
  paused)
    tmx send-keys x
    sleep 0.2
    tmx send-keys Space
    wait_for "Пауза" ;;
  question)
    tmx send-keys x
    sleep 0.2
    tmx send-keys Escape
    wait_for "Выход (Y-да/N-нет)" ;;
  name)
    tmx send-keys a        # a hit on the first letter, A; the next one then falls unhit
    wait_for "Ваше имя" 30
    tmx send-keys i v ;;
  *)
    echo "unknown moment $MOMENT"
    exit 2 ;;
esac

number=$(kill -l "$SIGNAL" 2>/dev/null) || { echo "unknown signal $SIGNAL"; exit 2; }
pid=$(cat "$WORK/pid")
kill -s "$SIGNAL" "$pid" || fail "typer (pid $pid) was not running"
wait_for "rc=$((128 + number)) by signal" 10
wait_for READY 10

# The terminal modes as the shell after typer found them.
modes=" $(tr '\n' ' ' <"$WORK/stty") "
for mode in icanon echo isig icrnl opost; do
  grep -q " $mode " <<<"$modes" || fail "tty mode $mode is off after SIG$SIGNAL: $modes"
done
flags=$(tmx display -p '#{alternate_on} #{keypad_flag} #{cursor_flag}')
[ "$flags" = "0 0 1" ] || fail "alternate screen, keypad mode, cursor visible: $flags (want 0 0 1)"
# The game's last screen stays above the shell's lines.
tmx capture-pane -p | grep -qF "........." || { screen_now; fail "the game's screen is gone"; }
# A line typed into the shell is read back.
tmx send-keys hello Enter
wait_for "got:hello" 10
echo "ok: SIG$SIGNAL while $MOMENT"
