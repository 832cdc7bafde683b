#!/usr/bin/env bash
# zgr-convert end to end: lossless round trip, scaling, and refusals that write nothing; hostile
# inputs (devices, pipes, huge files, PNGs that inflate without end) refused with a message,
# status 1, at once and in little memory; the common --help/--version and bad-argument rules.
# Usage: convert_test.sh ZGR_CONVERT PICTURE VERSION
set -u
convert=$1
picture=$2
version=$3
source "$(dirname "$0")/../lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
nb=$(printf '\302\240')       # the no-break space before a dash and before a number's noun
thin=$(printf '\342\200\257')  # the narrow no-break space between groups of digits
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

# GNU time (Debian's package "time") measures the peak memory; without it that one check is left out.
measure=(/usr/bin/time -f '%M' -o rss.txt)
if [ ! -x /usr/bin/time ]; then
  measure=()
  echo "skipped: the peak-memory checks, /usr/bin/time is not installed"
fi

# rejects STATUS WORDS OUT COMMAND...: fails with STATUS, a message holding WORDS, OUT not
# written, within 20 s (a hang fails, not waits) and in at most 64 MiB of memory.
rejects() {
  local status=$1 words=$2 out=$3 got=0 rss
  shift 3
  rm -f "$out" rss.txt
  timeout 20 "${measure[@]}" "$@" >/dev/null 2>err.txt || got=$?
  rss=$(tail -n 1 rss.txt 2>/dev/null)
  sed -i '/^Command exited with non-zero status/d' err.txt
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $*: status $got, expected $status ($(head -n 1 err.txt))"
  elif [ -e "$out" ]; then
    echo "FAIL $*: $out written"
  elif ! grep -qF -- "$words" err.txt; then
    echo "FAIL $*: message '$(head -n 1 err.txt)' lacks '$words'"
  elif ! [ "${rss:-0}" -lt 65536 ] 2>/dev/null; then
    echo "FAIL $*: peak memory ${rss:-unknown} KiB"
  else
    echo "ok   $(basename "$1") ${*:2}: $(head -n 1 err.txt) (peak ${rss} KiB)"
    return
  fi
  failures=$((failures + 1))
}

# PNGs made to order: make_png KIND FILE.
make_png() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
kind, path = sys.argv[1], sys.argv[2]
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
def png(w, h, idat, crc_fix=0):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + idat + chunk(b"IEND", b""))
pixel = zlib.compress(b"\x00\xff\x55\xff")  # one magenta pixel
if kind == "bomb":  # a 1x1 image followed by about 4 MB of deflated zeros (some 4 GB inflated)
    z = zlib.compressobj(9)
    data = z.compress(b"\x00\xff\x55\xff") + z.flush(zlib.Z_FULL_FLUSH)
    # After a full flush the same input deflates to the same bytes: repeat them.
    piece = z.compress(bytes(16 << 20)) + z.flush(zlib.Z_FULL_FLUSH)
    data += piece * (4_000_000 // len(piece)) + z.flush()
    out = png(1, 1, chunk(b"IDAT", data))
elif kind == "trailing":  # a 1x1 image and 40 KB of zeros deflated after it: accepted
    z = zlib.compressobj(9)
    data = z.compress(b"\x00\xff\x55\xff") + z.compress(bytes(40_000_000)) + z.flush()
    out = png(1, 1, chunk(b"IDAT", data))
elif kind == "crc":
    good = chunk(b"IDAT", pixel)
    out = png(1, 1, good[:-1] + bytes([good[-1] ^ 1]))
elif kind == "cut":
    out = png(1, 1, chunk(b"IDAT", pixel))[:-20]
elif kind == "short":  # image data that ends before the image does
    out = png(4, 4, chunk(b"IDAT", zlib.compress(b"\x00" * 13)))
elif kind == "wide":
    out = png(321, 1, chunk(b"IDAT", zlib.compress(b"\x00" + bytes(963))))
elif kind == "one":
    out = png(1, 1, chunk(b"IDAT", pixel))
open(path, "wb").write(out)
PY
}

# A plain picture file; the PNG of the whole screen as the editor's Load shows it.
picture_bytes() {  # OFFSET LENGTH FILE: a header, LENGTH bytes of 0x55, the end-of-file byte
  python3 -c 'import struct,sys; o,n=int(sys.argv[1]),int(sys.argv[2]); open(sys.argv[3],"wb").write(struct.pack("<BHHH",0xFD,0xB800,o,n)+b"U"*n+b"\x1a")' "$@"
}

rejects 1 "каталог" out.png "$convert" "$work" out.png
mkfifo fifo
rejects 1 "не обычный файл" out.png "$convert" fifo out.png
rejects 1 "не обычный файл" out.png "$convert" /dev/zero out.png
{ printf '\375\000\270\000\000\000\100'; } >sparse.zgr && truncate -s 3G sparse.zgr
rejects 1 "слишком велик" out.png "$convert" sparse.zgr out.png
picture_bytes 0 65535 full.zgr
check "a 65543-byte picture file (the largest) converts" "$convert" full.zgr full.png
head -c 70000 /dev/zero | tr '\0' 'U' | cat full.zgr - >over.zgr
rejects 1 "over.zgr: файл картинки слишком велик (135${thin}543${nb}байта; предел${nb}— 65${thin}543${nb}байта)" \
  out.png "$convert" over.zgr out.png
# Each hostile PNG and the words its refusal must hold.
while read -r kind message; do
  make_png "$kind" "$kind.png"
  rejects 1 "$message" out.zgr "$convert" "$kind.png" out.zgr
done <<'END'
bomb слишком много данных изображения
crc PNG повреждён: не сходится контрольная сумма блока IDAT
cut обрывается
short не хватает
wide размер PNG 321×1 точек, а нужно не больше 320×200
END
make_png trailing trailing.png
check "a PNG with a little deflated data past its image converts" "$convert" trailing.png t.zgr
check "... to the one magenta pixel" test "$(od -An -tx1 -j7 -N1 t.zgr | tr -d ' ')" = 80
mkdir -m 555 locked
[ "$(id -u)" -eq 0 ] || rejects 1 "не удаётся записать «locked/out.png»: нет доступа" locked/out.png "$convert" pic.zgr locked/out.png
# Where a path goes wrong: no such file, no such directory, a file where a directory should be;
# reading and writing alike.
touch plain
while read -r in out words; do
  rejects 1 "${words//_/$nb}" "$out" "$convert" "$in" "$out"
done <<'END'
missing.zgr out.png не удаётся прочитать «missing.zgr»: нет такого файла
nodir/in.zgr out.png не удаётся прочитать «nodir/in.zgr»: нет такого каталога «nodir»
plain/in.zgr out.png не удаётся прочитать «plain/in.zgr»: часть пути «plain»_— не каталог
pic.zgr nodir/sub/out.png не удаётся записать «nodir/sub/out.png»: нет такого каталога «nodir»
pic.zgr plain/out.png не удаётся записать «plain/out.png»: часть пути «plain»_— не каталог
END

# Another user's symbolic link in a directory everyone may write (mode 1777, as /tmp) is not
# followed: the file it names stays as it was.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 1777 shared
  echo "notes" >notes.txt
  ln -s "$work/notes.txt" shared/out.png
  chown -h 61002:61002 shared/out.png
  got=0
  "$convert" pic.zgr shared/out.png 2>err.txt || got=$?
  check "another user's link in a shared directory: status 1" test "$got" -eq 1
  check "... with its reason" grep -qF "символической ссылке другого пользователя" err.txt
  check "... the file it names is kept" test "$(cat notes.txt)" = notes
fi

# A picture file names offset 8000 in its header; the editor's Load puts it at 0 all the same.
picture_bytes 8000 16384 offset.zgr
picture_bytes 0 16384 zero.zgr
check "a header's offset is ignored, as by Load" "$convert" offset.zgr offset.png
check "... same PNG as at offset 0" sh -c "'$convert' zero.zgr zero.png && cmp offset.png zero.png"

# The command line.
check "--version" test "$("$convert" --version)" = "zgr-convert $version"
check "--help to standard output, status 0" sh -c "'$convert' --help | grep -q 'zgr-convert --help'"
rejects 2 "неизвестный параметр «--bogus»" out.png "$convert" --bogus pic.zgr out.png
check "... then where to read more" sh -c "'$convert' --bogus 2>&1 | tail -n 1 | grep -qx 'Подробнее: zgr-convert --help'"
rejects 2 "неизвестный параметр «-h»" out.png "$convert" -h
rejects 2 "два имени" out.png "$convert" pic.zgr
rejects 2 "от 1 до 16" out.png "$convert" pic.zgr out.png --scale 17
rejects 2 "от 1 до 16" out.png "$convert" pic.zgr out.png --scale
rejects 2 "только при записи PNG" out.zgr "$convert" one.png out.zgr --aspect
rejects 2 "что-то одно" out.png "$convert" pic.zgr out.png --aspect --scale 2
rejects 2 "что-то одно" out.png "$convert" pic.zgr out.png --scale 2 --aspect
rejects 2 "что-то одно" out.png "$convert" pic.zgr out.png --scale 2 --scale 3

refuses "missing input" out.png "$convert" missing.zgr out.png
printf 'hello, not a picture' > text.zgr
refuses "not a picture file" out.png "$convert" text.zgr out.png
printf '\x89PNG\r\n\x1a\nbroken' > broken.png
refuses "broken PNG" out.zgr "$convert" broken.png out.zgr
refuses "PNG larger than 320x200" out.zgr "$convert" three.png out.zgr

echo "$failures failed"
[ "$failures" -eq 0 ]
