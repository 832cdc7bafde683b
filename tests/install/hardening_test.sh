#!/usr/bin/env bash
# The hardening module defers to the flags given: configured with what dpkg-buildflags exports
# (every hardening feature on) it adds nothing and never redefines _FORTIFY_SOURCE; with no
# flags it adds each missing one once; with -DZGR_HARDEN=OFF it adds none. Each case is a
# configuration of the editor alone in a scratch directory, read back from its compile commands.
#   hardening_test.sh CMAKE SOURCE_DIR C_COMPILER CXX_COMPILER
set -u
cmake=$1 source=$2 cc=$3 cxx=$4
command -v dpkg-buildflags >/dev/null || { echo "skipped: dpkg-buildflags is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../lib/checks.sh"

# configure NAME CFLAGS CXXFLAGS LDFLAGS [CMAKE ARGS...]
configure() {
  local name=$1
  CFLAGS=$2 CXXFLAGS=$3 LDFLAGS=$4 "$cmake" -S "$source" -B "$work/$name" -DZGR_BUILD_TESTS=OFF \
    -DZGR_BUILD_TYPER=OFF -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${@:5}" \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; echo "FAIL configure $name"; exit 1; }
}
# macro_count NAME REGEX: the fewest and the most matches of REGEX in one compile command.
macro_count() {
  python3 - "$work/$1/compile_commands.json" "$2" <<'PY'
import json, re, sys
counts = [len(re.findall(sys.argv[2], c["command"])) for c in json.load(open(sys.argv[1]))]
print(min(counts), max(counts))
PY
}
most() { cut -d' ' -f2 <<<"$1"; }
# link_count NAME REGEX: how many times the editor's link line matches REGEX.
link_count() { grep -oE -- "$2" "$work/$1/editor/CMakeFiles/zgr.dir/link.txt" | wc -l; }

deb_env() { (cd "$source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
# debhelper hands CMake the preprocessor flags inside CFLAGS and CXXFLAGS.
configure debian "$(deb_env CFLAGS) $(deb_env CPPFLAGS)" "$(deb_env CXXFLAGS) $(deb_env CPPFLAGS)" \
  "$(deb_env LDFLAGS)" -DCMAKE_BUILD_TYPE=None
check "with dpkg-buildflags' flags nothing is added" \
  grep -q 'Hardening flags added: none' "$work/debian.log"
check "_FORTIFY_SOURCE is defined once in every command, never undefined" \
  test "$(macro_count debian '-[DU] *_FORTIFY_SOURCE')" = "1 1"
check "the stack protector is asked once" test "$(macro_count debian '-fstack-protector')" = "1 1"
check "paths are mapped once, by dpkg-buildflags" test "$(macro_count debian '-ffile-prefix-map=')" = "1 1"
check "the link asks relro once" test "$(link_count debian 'relro')" = 1
check "the link asks immediate binding once" test "$(link_count debian 'z,now')" = 1

configure bare "" "" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
added=$(sed -n 's/.*Hardening flags added: //p' "$work/bare.log")
echo "with no flags given the module adds: $added"
check "with no flags _FORTIFY_SOURCE is defined at most once, never undefined" bash -c \
  "[ '$(macro_count bare '-U *_FORTIFY_SOURCE')' = '0 0' ] &&
   [ $(most "$(macro_count bare '-D *_FORTIFY_SOURCE')") -le 1 ]"
check "with no flags the stack protector is asked at most once" \
  test "$(most "$(macro_count bare '-fstack-protector')")" -le 1
check "with no flags the link asks relro and immediate binding once each" \
  test "$(link_count bare 'relro') $(link_count bare 'z,now')" = "1 1"
check "with no flags paths are mapped to the tree" \
  test "$(macro_count bare "-ffile-prefix-map=$source=\\.")" = "1 1"
for flag in $added; do
  case $flag in
    -Wl,*) check "the added $flag is on the link line" test "$(link_count bare "$flag")" = 1 ;;
    PIE) check "PIE was added: the link asks -pie" test "$(link_count bare ' -pie')" -ge 1 ;;
    *) check "the added $flag is in every command" test "$(macro_count bare "$flag")" = "1 1" ;;
  esac
done

configure off "" "" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZGR_HARDEN=OFF
check "with -DZGR_HARDEN=OFF no hardening flag is added" \
  test "$(macro_count off '_FORTIFY_SOURCE|stack-protector')" = "0 0"
check "with -DZGR_HARDEN=OFF the link asks neither relro nor immediate binding" \
  test "$(link_count off 'relro|z,now')" = 0

echo "$failures failed"
[ "$failures" -eq 0 ]
