#!/usr/bin/env bash
# zgr's command line: --help and --version answer on stdout without opening a window, any other
# argument is refused on stderr with status 2.
#   zgr_cli.sh ZGR VERSION
set -u
zgr=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# run ARGS...: status in $rc, output in $work/out and $work/err. A display that is not there
# makes sure none of these reaches the window.
run() {
  rc=0
  (cd "$work" && timeout 10 env DISPLAY=:4711 "$zgr" "$@" >"$work/out" 2>"$work/err") || rc=$?
}

run --help
[ "$rc" -eq 0 ] || fail "--help: status $rc"
head -1 "$work/out" | grep -qx "Использование: zgr \[--help | --version\]" ||
  fail "--help: $(head -1 "$work/out")"
grep -q -- "--version  показать версию и выйти" "$work/out" || fail "--help names no --version"
[ ! -s "$work/err" ] || fail "--help wrote to stderr: $(cat "$work/err")"

run --version
[ "$rc" -eq 0 ] || fail "--version: status $rc"
[ "$(cat "$work/out")" = "zgr $version" ] || fail "--version: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--version wrote to stderr"

# Each case: what is refused (an unknown option, or a word where zgr takes none: a picture is
# opened from the menu), the one named as refused (the first not understood), the arguments.
while read -r kind refused args; do
  read -r -a argv <<<"$args"
  run "${argv[@]}"
  [ "$rc" -eq 2 ] || fail "${argv[*]}: status $rc"
  case $kind in
    option) printf 'zgr: неизвестный параметр «%s»\n' "$refused" ;;
    extra) printf 'zgr: лишний аргумент «%s»: картинку открывает пункт меню «Считывание»\n' "$refused" ;;
  esac >"$work/want"
  echo "Подробнее: zgr --help" >>"$work/want"
  diff "$work/want" "$work/err" >/dev/null || fail "${argv[*]}: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "${argv[*]}: output on stdout"
done <<'CASES'
option -h -h
extra picture.zgr picture.zgr
option --more --help --more
extra x --version x
option --Help --Help
CASES
echo "zgr --help, --version and refused arguments: all checks passed"
