#!/usr/bin/env bash
# gfx-run refuses scripts it cannot read or parse: exit 2 and a message naming the line.
set -u
gfx_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0

expect_refusal() {  # SCRIPT_TEXT EXPECTED_MESSAGE_PART
  printf '%b' "$1" >script.gfx
  "$gfx_run" script.gfx out.pic >stdout.txt 2>stderr.txt
  rc=$?
  if [ $rc -ne 2 ] || ! grep -qF -- "$2" stderr.txt || [ -e out.pic ]; then
    echo "script '$1': exit $rc, stderr '$(cat stderr.txt)', wanted exit 2 and '$2', no picture"
    status=1
  fi
  rm -f out.pic
}

expect_refusal '# a comment\nline 0 0 5 5 3\nfrobnicate 1 2\n' "script.gfx:3: unknown command 'frobnicate'"
expect_refusal 'pset 10 ten 3\n' "script.gfx:1: bad number 'ten'"
expect_refusal '\n\ncircle 1 2 3 1 wide\n' "script.gfx:3: bad number 'wide'"
expect_refusal 'put 0 0 9 PSET\n' "script.gfx:1: buffer number must be 1..4"
expect_refusal 'put 0 0 1 BLEND\n' "script.gfx:1: bad PUT action 'BLEND'"
expect_refusal 'line 0 0 5 5\n' "script.gfx:1: wrong number of arguments"
expect_refusal 'painttile 5 5 9AA 3\n' "script.gfx:1: bad tile '9AA'"

"$gfx_run" missing.gfx out.pic 2>stderr.txt
rc=$?
if [ $rc -ne 2 ] || ! grep -q missing.gfx stderr.txt; then
  echo "missing script: exit $rc, stderr '$(cat stderr.txt)'"
  status=1
fi
exit $status
