# Shared helpers of the fault scripts: skipping, failing, running zgr-run on a script text and
# checking the screen dumps it writes. Sourced with BIN (the build's bin/) and WORK (a scratch
# directory) set.

BIN=$(cd "$BIN" && pwd)

skip() {
  echo "skipped: $*"
  exit 77
}

fail() {
  echo "FAIL: $*"
  for f in "$WORK"/out "$WORK"/err; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 20 "$f"; }
  done
  exit 1
}

# run_zgr DIR SCRIPT_TEXT: runs zgr-run --dir DIR on the script; its output lands in
# $WORK/out and $WORK/err. Fails on any exit status but 0, or on a sanitizer's report.
run_zgr() {
  local dir=$1
  printf '%s\n' "$2" >"$WORK/script"
  local status=0
  timeout 120 "$BIN/zgr-run" --dir "$dir" "$WORK/script" >"$WORK/out" 2>"$WORK/err" || status=$?
  [ "$status" -eq 0 ] || fail "zgr-run ended with status $status"
  if grep -qE 'Sanitizer|runtime error' "$WORK/err"; then fail "sanitizer report"; fi
}

# state_field N FIELD: FIELD of the Nth state line zgr-run printed.
state_field() {
  sed -n "/^mode=/p" "$WORK/out" | sed -n "${1}p" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

# expect_mode N MODE: the Nth state line names that loop.
expect_mode() {
  local got
  got=$(state_field "$1" mode)
  [ "$got" = "$2" ] || fail "state line $1: mode=$got, expected $2"
}

# colours DUMP X0 Y0 X1 Y1: "C0 C1 C2 C3" of the rectangle.
colours() {
  "$BIN/picture-probe" "$@" || fail "cannot read $1"
}

# expect_error_box DUMP X0 [bare]: the cyan box stands at rows 0..9 from column X0 to the right
# edge on a black picture, its text drawn in white (with "bare", no font: no text at all).
expect_error_box() {
  local dump=$1 x0=$2 c white
  # Left of the text and at the right edge the box is plain cyan (a letter such as "Д" reaches
  # one column left of its start, wide letters carry the text a few pixels past column 312).
  c=$(colours "$dump" "$x0" 0 $((x0 + 2)) 9)
  [ "$c" = "0 30 0 0" ] || fail "left edge of the box at $x0: colours $c"
  c=$(colours "$dump" 318 0 319 9)
  [ "$c" = "0 20 0 0" ] || fail "right end of the box: colours $c"
  # The picture (black) starts just left of the box.
  c=$(colours "$dump" $((x0 - 1)) 0 $((x0 - 1)) 9)
  [ "$c" = "10 0 0 0" ] || fail "column $((x0 - 1)) left of the box: colours $c"
  # The message: white glyphs on the cyan.
  read -r _ _ _ white < <(colours "$dump" "$x0" 0 319 9)
  if [ "${3:-}" = bare ]; then
    [ "$white" -eq 0 ] || fail "text in the box of a start-up without a font ($white pixels)"
  else
    [ "$white" -gt 50 ] || fail "no message text in the box ($white white pixels)"
  fi
}

# A picture file of the start-up screen, to stand as the old file a save must not harm.
make_picture() {
  run_zgr "$WORK" "dump $1"
}
