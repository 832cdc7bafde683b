#!/usr/bin/env bash
# The editor's data files unreadable or broken: zgr-run --dir DIR with a bad zgr.typ or zgr.scr
# in DIR. The editor must start, show each failure in its error box, and after the last Esc
# reach menu mode and work; never crash. What is no regular file (a directory, a pipe, a
# dangling link) is passed over for the copy beside the program: such cases first check that,
# then run a copy of zgr-run that has no data files beside it, so the broken one is all there is.
# "foreign": another user's files in a directory everyone may write (mode 1777) are passed over
# too, and the editor starts as it does with its own.
#   data_faults.sh BIN_DIR CASE
# CASE: font_dir, font_pipe, font_dangling, font_denied, font_garbage, font_broken, font_huge,
#       panel_dir, panel_huge, panel_pipe, panel_dangling, panel_denied, panel_garbage, panel_short,
#       panel_overlong, both_dir, foreign
set -u
BIN=$1
CASE=$2
. "$(dirname "$0")/lib.sh"

WORK=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
umask 022  # what is made here stays readable by the unprivileged user, whatever the caller's umask
mkdir -m 777 "$WORK/dumps"  # writable by the unprivileged user of the *_denied cases
dir=$WORK/data
mkdir "$dir"
cp "$BIN/zgr.typ" "$BIN/zgr.scr" "$dir/"

# Bytes that are neither a font nor a picture, the same on every run.
garbage() {
  LC_ALL=C awk -v n="$1" 'BEGIN { srand(7); for (i = 0; i < n; i++) printf "%c", int(rand() * 255) + 1 }'
}

as_user=""
zgr_run=$BIN/zgr-run
passed_over=""
case $CASE in
  foreign) file=both ;;
  *_dir) file=${CASE%_dir} ;;
  *) file=${CASE%%_*} ;;
esac
[ "$file" = font ] && name=zgr.typ || name=zgr.scr
case $CASE in
  foreign)
    [ "$(id -u)" -eq 0 ] || skip "planting another user's files needs root"
    chmod 1777 "$dir"
    garbage 6000 >"$dir/zgr.typ"
    head -c 16392 /dev/zero >"$dir/zgr.scr"  # a valid, blank picture
    chown 61002:61002 "$dir/zgr.typ" "$dir/zgr.scr"
    x0="" reports=0 ;;
  both_dir)
    rm "$dir/zgr.typ" "$dir/zgr.scr"
    mkdir "$dir/zgr.typ" "$dir/zgr.scr"
    passed_over=1
    reports=257 x0=188 box=bare ;;  # the font's 256, then the panel's
  *_dir)
    rm "$dir/$name" && mkdir "$dir/$name"
    passed_over=1
    x0=188 ;;  # "Имя файла ошибочно"
  *_pipe)
    rm "$dir/$name" && mkfifo "$dir/$name"
    passed_over=1
    x0=188 ;;
  *_dangling)
    rm "$dir/$name" && ln -s nowhere "$dir/$name"
    passed_over=1
    x0=204 ;;  # "Файл не найден"
  *_denied)
    chmod 000 "$dir/$name"
    if [ "$(id -u)" -eq 0 ]; then
      # Root reads any file: run the editor as nobody instead.
      command -v setpriv >/dev/null || skip "setpriv is needed to drop root"
      as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
      $as_user test -x "$BIN/zgr-run" 2>/dev/null || skip "nobody cannot run $BIN/zgr-run"
    fi
    x0=188 ;;
  font_garbage)
    garbage 6000 >"$dir/zgr.typ"
    x0="" ;;  # whatever the broken glyphs raise
  font_broken)
    # A well-formed font whose every glyph is no draw string: each text's glyphs fail, the
    # reports' own too, and still the editor must carry on.
    for _ in $(seq 255); do printf 'q\r\n'; done >"$dir/zgr.typ"
    x0=188 box=bare ;;  # the credit line's first glyph: "Неизвестная ошибка", its text gone
  font_huge)
    # The font as shipped, then a hole to 6 GB: read no further than a font can reach.
    truncate -s 6G "$dir/zgr.typ" || skip "no sparse 6 GB file here"
    x0="" reports=0 limit_kib=262144 ;;
  panel_huge)
    truncate -s 6G "$dir/zgr.scr" || skip "no sparse 6 GB file here"
    x0="" reports=0 limit_kib=262144 ;;
  panel_garbage)
    garbage 16392 >"$dir/zgr.scr"
    x0=188 ;;  # no marker: "Неизвестная ошибка"
  panel_short)
    head -c 3 "$BIN/zgr.scr" >"$dir/zgr.scr"
    x0=216 ;;  # "Конец файла"
  panel_overlong)
    # A header asking for 65535 bytes from offset 12288: only what fits is loaded.
    { printf '\375\000\270\000\060\377\377'; head -c 70000 /dev/zero | tr '\0' 'U'; } >"$dir/zgr.scr"
    x0="" reports=0 ;;
  *)
    echo "unknown case $CASE"
    exit 2 ;;
esac
if [ "$file" = font ] && [ -z "${reports:-}" ] && [ "$CASE" != font_garbage ] &&
  [ "$CASE" != font_broken ]; then
  reports=256 box=bare  # the file, then each of its 255 fields
fi

script="state
dump $WORK/dumps/first.pic"
for _ in $(seq 300); do script+=$'\nEsc\nstate'; done
printf '%s\n' "$script" >"$WORK/script"
[ -x /usr/bin/time ] || skip "/usr/bin/time is not installed (it measures zgr-run's peak memory)"
# run_editor ZGR_RUN DIR: the script in DIR; sets modes (one a state line), errors (how many
# reports came first) and rss.
run_editor() {
  local status=0
  timeout 120 $as_user /usr/bin/time -f '%M' -o "$WORK/dumps/rss" "$1" --dir "$2" "$WORK/script" \
    >"$WORK/out" 2>"$WORK/err" || status=$?
  sed -i '/^Command exited with non-zero status/d' "$WORK/err"
  [ "$status" -eq 0 ] || fail "zgr-run ended with status $status"
  if grep -qE 'Sanitizer|runtime error' "$WORK/err"; then fail "sanitizer report"; fi
  rss=$(tail -n 1 "$WORK/dumps/rss")
  modes=$(sed -n 's/^mode=\([a-z-]*\).*/\1/p' "$WORK/out")
  errors=$(awk '$0 != "error" { exit } { n++ } END { print n + 0 }' <<<"$modes")
}
if [ -n "$passed_over" ] || [ "$CASE" = foreign ]; then
  # The copy beside the program serves instead: no report, the screen of a clean start.
  mkdir "$WORK/clean"
  run_editor "$zgr_run" "$WORK/clean"
  mv "$WORK/dumps/first.pic" "$WORK/clean.pic"
  run_editor "$zgr_run" "$dir"
  [ "$errors" -eq 0 ] || fail "$errors reports where the copy beside the program should serve"
  cmp -s "$WORK/clean.pic" "$WORK/dumps/first.pic" ||
    fail "the start-up screen differs from a start with the editor's own data files"
fi
if [ -n "$passed_over" ]; then
  # Nowhere else to look: the broken entry is reported.
  mkdir "$WORK/lonely"
  cp "$zgr_run" "$WORK/lonely/"
  zgr_run=$WORK/lonely/zgr-run
fi
[ "$CASE" = foreign ] || run_editor "$zgr_run" "$dir"
[ "$rss" -le "${limit_kib:-2097152}" ] || fail "zgr-run took $rss KiB"

first_other=$(sed -n "$((errors + 1))p" <<<"$modes")
[ "$first_other" = menu ] || fail "after $errors reports the editor is in '$first_other', not menu"
if [ -n "${reports:-}" ]; then
  [ "$errors" -eq "$reports" ] || fail "$errors reports, expected $reports"
else
  [ "$errors" -ge 1 ] || fail "no report"
fi
[ -n "$x0" ] && expect_error_box "$WORK/dumps/first.pic" "$x0" ${box:-}
# Past the reports, Esc alternates drawing and menu mode as always.
[ "$(sed -n "$((errors + 2))p" <<<"$modes")" = drawing ] || fail "Esc did not enter drawing mode"
echo "ok: $CASE ($errors reports, peak $rss KiB)"
