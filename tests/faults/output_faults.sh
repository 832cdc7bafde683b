#!/usr/bin/env bash
# Standard output that takes nothing: a full device (/dev/full), a closed descriptor, a pipe
# whose reader is gone. --help and --version of every program (to a full device or a closed
# output) and the harnesses' reports (to a full device or a broken pipe) must then end with a
# non-zero status and a message on standard error, never as if all went well. (--help into a
# broken pipe may die of SIGPIPE, as any filter does.)
#   output_faults.sh BIN_DIR
set -u
BIN=$1
WORK=$(mktemp -d)
. "$(dirname "$0")/lib.sh"
trap 'rm -rf "$WORK"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

printf 'state\nRight\nstate\n' >"$WORK/zgr.script"
printf 'at 0 screen\nat 100 screen\n' >"$WORK/typer.script"
printf 'bload NOPE.BIN\n' >"$WORK/gfx.script"

# to OUTPUT COMMAND...: runs COMMAND with its standard output broken as OUTPUT says.
to() {
  local output=$1
  shift
  case $output in
    full) "$@" >/dev/full ;;
    closed) "$@" >&- ;;
    # perl (always there) hands over a pipe whose read end is already closed.
    broken_pipe) perl -e 'pipe(R, W) or die; close R; open(STDOUT, ">&W") or die; close W;
                          exec @ARGV or die' -- "$@" ;;
  esac
}

failures=0
# Each case: the outputs to try, the words the message must contain, the command.
while IFS='|' read -r outputs want command; do
  [ -n "$command" ] || continue
  read -r -a argv <<<"$command"
  argv[0]=$BIN/${argv[0]}
  for output in $outputs; do
    status=0
    (cd "$WORK" && to "$output" "${argv[@]}") 2>"$WORK/err" || status=$?
    if [ "$status" -eq 0 ] || [ "$status" -gt 128 ]; then
      echo "FAIL: $command, output $output: status $status"
      failures=$((failures + 1))
    elif ! grep -q -- "$want" "$WORK/err"; then
      echo "FAIL: $command, output $output: no message ($(head -c 300 "$WORK/err"))"
      failures=$((failures + 1))
    fi
  done
done <<CASES
full closed|не удаётся записать в стандартный вывод|zgr --help
full closed|не удаётся записать в стандартный вывод|zgr --version
full closed|не удаётся записать в стандартный вывод|typer --help
full closed|не удаётся записать в стандартный вывод|typer --version
full closed|не удаётся записать в стандартный вывод|zgr-convert --help
full closed|не удаётся записать в стандартный вывод|zgr-convert --version
full broken_pipe|cannot write the output|zgr-run $WORK/zgr.script
full broken_pipe|cannot write the output|typer-run $WORK/typer.script
full broken_pipe|cannot write the output|gfx-run $WORK/gfx.script $WORK/out.pic
CASES
[ "$failures" -eq 0 ] || exit 1
echo "ok: every program reports output it could not write"
