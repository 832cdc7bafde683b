#!/usr/bin/env bash
# zgr, zgr-convert and typer write their messages in the locale's character set: in a KOI8-R
# and a CP866 locale (made with localedef in the scratch directory) each message is the bytes
# iconv makes of its text in that locale; in C and C.UTF-8 it is the UTF-8 text as it is.
#   locale_messages.sh ZGR ZGR_CONVERT TYPER
set -u
zgr=$(realpath "$1") convert=$(realpath "$2") typer=$(realpath "$3")
source "$(dirname "$0")/../lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/locales"
# glibc keeps the LOCPATH list it parsed for the process's life, out of the leak checker's reach;
# the programs' own memory is leak-checked in every other test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

command -v localedef >/dev/null || { echo "SKIP: localedef is not installed"; exit 77; }
for cs in KOI8-R IBM866; do
  if ! made=$(localedef -i ru_RU -f "$cs" "$work/locales/ru_RU.$cs" 2>&1); then
    echo "SKIP: localedef cannot make ru_RU.$cs: $made"
    exit 77
  fi
done

# says LOCALE CHARSET WHAT WANT COMMAND...: WHAT of the command's output (err: all of
# standard error; out1: the first line of standard output) is WANT (UTF-8, one line or more)
# in CHARSET, as the locale's iconv writes it.
says() {
  local loc=$1 cs=$2 what=$3 want=$4
  shift 4
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u LANGUAGE \
    LOCPATH="$work/locales" LC_ALL="$loc" timeout 10 "$@" >out 2>err </dev/null)
  case $what in
    err) cp "$work/err" "$work/got" ;;
    out1) head -n 1 "$work/out" >"$work/got" ;;
  esac
  printf '%s\n' "$want" | LOCPATH="$work/locales" LC_ALL="$loc" iconv -f UTF-8 -t "$cs//TRANSLIT" \
    >"$work/want"
  if cmp -s "$work/want" "$work/got"; then
    echo "ok   $loc: $(basename "$1") ${*:2}"
  else
    echo "FAIL $loc: $(basename "$1") ${*:2}: got $(od -An -c "$work/got" | head -n 3)"
    failures=$((failures + 1))
  fi
}

# Each program's own messages: the command line's, the program's refusals, --help. The names
# given are in the locale's character set, as a shell there passes them, and come out as given.
each_message() {  # LOCALE CHARSET
  local picture missing
  picture=$(printf 'картинка.zgr' | iconv -f UTF-8 -t "$2")
  missing=$(printf 'нет.zgr' | iconv -f UTF-8 -t "$2")
  says "$1" "$2" err "zgr: лишний аргумент «картинка.zgr»: картинку открывает пункт меню «Считывание»
Подробнее: zgr --help" "$zgr" "$picture"
  says "$1" "$2" err \
    "zgr: не удаётся открыть окно: не найден графический дисплей (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)" \
    "$zgr"
  says "$1" "$2" out1 "Использование: zgr [--help | --version]" "$zgr" --help
  says "$1" "$2" err "zgr-convert: не удаётся прочитать «нет.zgr»: нет такого файла" \
    "$convert" "$missing" out.png
  says "$1" "$2" err "zgr-convert: неизвестный параметр «--bogus»
Подробнее: zgr-convert --help" "$convert" --bogus
  says "$1" "$2" out1 "Использование:" "$convert" --help
  says "$1" "$2" err "typer: лишний аргумент «x»
Подробнее: typer --help" "$typer" x
  says "$1" "$2" err "typer: вывод направлен не в терминал: запустите игру в окне терминала" "$typer"
  says "$1" "$2" out1 "Использование: typer [--random] [--no-save] | --stats | --help | --version" "$typer" --help
}

each_message ru_RU.KOI8-R KOI8-R
each_message ru_RU.IBM866 IBM866
each_message C.UTF-8 UTF-8
# A locale of plain ASCII (or one not installed) gets UTF-8, as the game's terminal does.
each_message C UTF-8
each_message ru_RU.NOT-INSTALLED UTF-8

# The check is worth something only if the two character sets differ from UTF-8 and each other.
for cs in KOI8-R IBM866; do
  printf 'лишний' | iconv -f UTF-8 -t "$cs" >"$work/$cs.bytes"
done
check "KOI8-R, CP866 and UTF-8 write «лишний» apart" test \
  "$(od -An -tx1 "$work/KOI8-R.bytes")" != "$(od -An -tx1 "$work/IBM866.bytes")" -a \
  "$(od -An -tx1 "$work/KOI8-R.bytes")" != "$(printf 'лишний' | od -An -tx1)"

echo "$failures failed"
[ "$failures" -eq 0 ]
