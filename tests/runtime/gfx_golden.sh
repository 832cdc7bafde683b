#!/usr/bin/env bash
# Runs one golden scenario through gfx-run in a fresh empty directory and compares the picture
# byte for byte and the printed failures line for line.
# Usage: gfx_golden.sh GFX_RUN DIR NAME   (DIR holds NAME.gfx, NAME.expect, NAME.failures)
set -u
gfx_run=$1 dir=$2 name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

if ! "$gfx_run" "$dir/$name.gfx" out.pic >stdout.txt 2>stderr.txt; then
  echo "$name: gfx-run failed"; cat stderr.txt; exit 1
fi
status=0
if ! cmp -s out.pic "$dir/$name.expect"; then
  status=1
  if [ "$(stat -c %s out.pic)" != "$(stat -c %s "$dir/$name.expect")" ]; then
    echo "$name: picture is $(stat -c %s out.pic) bytes, expected $(stat -c %s "$dir/$name.expect")"
  else
    # cmp -l counts from 1; the display bytes start after the 7-byte header.
    first=$(cmp -l out.pic "$dir/$name.expect" | head -1 | awk '{print $1 - 8}')
    count=$(cmp -l out.pic "$dir/$name.expect" | wc -l)
    if [ "$first" -ge 0 ] && [ "$first" -lt 16384 ] && [ $((first % 8192)) -lt 8000 ]; then
      row=$(( (first / 8192) + 2 * ((first % 8192) / 80) ))
      col=$(( 4 * ((first % 8192) % 80) ))
      where="first at display byte $first (row $row, pixels $col-$((col + 3)))"
    else
      where="first at file byte $((first + 7))"
    fi
    echo "$name: $count picture bytes differ, $where"
  fi
fi
if ! diff -u "$dir/$name.failures" stdout.txt >failures.diff; then
  status=1
  echo "$name: failures differ (expected -, got +):"
  cat failures.diff
fi
[ $status -eq 0 ] && echo "$name: ok"
exit $status
