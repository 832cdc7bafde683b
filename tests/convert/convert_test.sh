#!/usr/bin/env bash
# zgr-convert end to end: lossless round trip, scaling, and refusals that write nothing.
# Usage: convert_test.sh ZGR_CONVERT PICTURE
set -u
convert=$1
picture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
check() {  # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
refuses() {  # description, output file that must not appear, command that must fail
  local what=$1 out=$2; shift 2
  if "$@" 2>err.txt; then echo "FAIL $what: exit 0"; failures=$((failures + 1)); return; fi
  if [ -e "$out" ]; then echo "FAIL $what: $out written"; failures=$((failures + 1)); return; fi
  if [ ! -s err.txt ]; then echo "FAIL $what: no message"; failures=$((failures + 1)); return; fi
  echo "ok   $what: $(head -n 1 err.txt)"
}
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); w,h,b,t=struct.unpack(">IIBB",d[16:26]); print(w,h,b,t)' "$1"; }

cp "$picture" pic.zgr
check "picture to PNG" "$convert" pic.zgr one.png
check "PNG is 320x200, 2-bit palette" test "$(png_size one.png)" = "320 200 2 3"
check "PNG back to picture" "$convert" one.png back.zgr
check "back is 16392 bytes" test "$(stat -c %s back.zgr)" = 16392
check "round trip keeps every pixel" cmp pic.zgr back.zgr
check "--scale 3" "$convert" pic.zgr three.png --scale 3
check "scaled PNG is 960x600" test "$(png_size three.png)" = "960 600 2 3"
check "--aspect" "$convert" pic.zgr aspect.png --aspect
check "aspect PNG is 1600x1200" test "$(png_size aspect.png)" = "1600 1200 2 3"
check "--help" "$convert" --help

refuses "missing input" out.png "$convert" missing.zgr out.png
printf 'hello, not a picture' > text.zgr
refuses "not a picture file" out.png "$convert" text.zgr out.png
printf '\x89PNG\r\n\x1a\nbroken' > broken.png
refuses "broken PNG" out.zgr "$convert" broken.png out.zgr
refuses "PNG larger than 320x200" out.zgr "$convert" three.png out.zgr
refuses "bad --scale" out.png "$convert" pic.zgr out.png --scale 0

echo "$failures failed"
[ "$failures" -eq 0 ]
