#!/usr/bin/env bash
# NEWS and what is made of it: debian/changelog is what scripts/changelog makes of NEWS today,
# a well-formed NEWS gives the changelog and AppStream releases expected (semicolons and all),
# and a malformed one stops the configuration with its reason.
#   news_test.sh CMAKE SOURCE_DIR
set -u
cmake=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../lib/checks.sh"

"$cmake" -DOUT="$work/changelog" -P "$source/cmake/DebianChangelog.cmake" ||
  { echo "FAIL NEWS cannot be read"; exit 1; }
check "debian/changelog is up to date with NEWS (run scripts/changelog)" \
  diff -u "$source/debian/changelog" "$work/changelog"
if command -v dpkg-parsechangelog >/dev/null; then
  check "debian/changelog's newest version is NEWS's" test \
    "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)" = \
    "$(sed -n '1s/^zgr \([^ ]*\) .*/\1/p' "$source/NEWS")-1"
fi

# read_news NEWS_TEXT: runs the reader on the text, the changelog and releases to $work/out.
cat >"$work/read.cmake" <<CMAKE
include("$source/cmake/News.cmake")
zgr_read_news("$work/NEWS")
zgr_news_changelog(text pkg 3 "A <a@example.org>")
zgr_news_releases(releases "  ")
file(WRITE "$work/out" "\${text}--\n\${releases}\n")
CMAKE
read_news() {
  printf '%s' "$1" >"$work/NEWS"
  rm -f "$work/out"
  "$cmake" -P "$work/read.cmake" >"$work/err" 2>&1
}

read_news 'zgr 2.0.0 (2028-02-29)

  * One; two.
    Three.

zgr 1.9.0 (2027-12-31)

  * Four.
'
check "a well-formed NEWS is read" test -f "$work/out"
check "its changelog and releases are as expected" diff -u - "$work/out" <<'EXPECTED'
pkg (2.0.0-3) unstable; urgency=medium

  * One; two.
    Three.

 -- A <a@example.org>  Tue, 29 Feb 2028 00:00:00 +0000

pkg (1.9.0-1) unstable; urgency=medium

  * Four.

 -- A <a@example.org>  Fri, 31 Dec 2027 00:00:00 +0000
--
  <release version="2.0.0" date="2028-02-29"/>
  <release version="1.9.0" date="2027-12-31"/>
EXPECTED

# Malformed files: the text, and the words the refusal must hold.
long=$(printf '  * %077d' 0)
cases=(
  "version older than the next|is not older|zgr 1.0.0 (2027-01-01)\n\n  * A.\n\nzgr 1.1.0 (2026-01-01)\n\n  * B.\n"
  "date earlier than the next|is not older|zgr 1.1.0 (2026-01-01)\n\n  * A.\n\nzgr 1.0.0 (2027-01-01)\n\n  * B.\n"
  "item before any version|before the first version|  * A.\nzgr 1.0.0 (2027-01-01)\n\n  * B.\n"
  "line of 81 characters|longer than 80|zgr 1.0.0 (2027-01-01)\n\n$long\n"
  "stray text|neither a version line nor an item|zgr 1.0.0 (2027-01-01)\n\nA.\n"
  "version without an item|has no item|zgr 1.1.0 (2027-01-01)\n\nzgr 1.0.0 (2026-01-01)\n\n  * B.\n"
  "empty file|no version|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what words text <<<"$c"
  read_news "$(printf "$text")"
  check "NEWS refused ($what): $words" \
    bash -c "[ ! -f '$work/out' ] && grep -q '$words' '$work/err'"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
