#!/usr/bin/env bash
# Saving where the file system refuses: the editor shows its error box, goes on in drawing mode
# after Esc, and the old file (if any) stays as it was. All through zgr-run's Save dialogue.
#   save_faults.sh BIN_DIR CASE
# CASE: full        an existing picture on a full file system (a small tmpfs)
#       full_new    a new name on a full file system
#       readonly    an existing picture in a read-only directory (a read-only bind mount)
#       missing_dir a name in a directory that does not exist
#       dir_name    a name that is a directory
# The mounts are made in a private mount namespace where there is one, so they vanish with the
# script; elsewhere the script unmounts them itself.
set -u
BIN=$1
CASE=$2
. "$(dirname "$0")/lib.sh"

case $CASE in
  full | full_new | readonly)
    [ "$(id -u)" -eq 0 ] || skip "mounting a file system needs root"
    if [ "${ZGR_FAULTS_NS:-}" != 1 ] && command -v unshare >/dev/null &&
      unshare -m --propagation private true 2>/dev/null; then
      ZGR_FAULTS_NS=1 exec unshare -m --propagation private "$0" "$@"
    fi
    ;;
esac

WORK=$(mktemp -d)
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
pic=$WORK/old.zgr
make_picture "$pic"
root=$WORK/root
mkdir -p "$root"

# Clear the picture (item 3, yes), then Save (item 1: two steps left) with the name typed.
save_script() {
  cat <<SCRIPT
Enter
"y"
Esc
Left
Left
Enter
"$1"
Enter
state
dump $WORK/box.pic
Esc
state
Right
state
SCRIPT
}

case $CASE in
  full)
    mkdir "$root/full"
    mount -t tmpfs -o size=20k tmpfs "$root/full" 2>/dev/null || skip "mount -t tmpfs failed"
    mounted+=("$root/full")
    cp "$pic" "$root/full/pic.zgr"
    # Fill what room the old picture leaves.
    cat /dev/zero >"$root/full/filler" 2>/dev/null
    name=full/pic x0=208 ;;  # "Диск заполнен"
  full_new)
    mkdir "$root/full"
    mount -t tmpfs -o size=8k tmpfs "$root/full" 2>/dev/null || skip "mount -t tmpfs failed"
    mounted+=("$root/full")
    name=full/new x0=208 ;;
  readonly)
    mkdir "$root/ro"
    cp "$pic" "$root/ro/pic.zgr"
    mount --bind "$root/ro" "$root/ro" 2>/dev/null || skip "a bind mount failed"
    mounted+=("$root/ro")
    mount -o remount,bind,ro "$root/ro" 2>/dev/null || skip "a read-only remount failed"
    touch "$root/ro/probe" 2>/dev/null && skip "the bind mount still takes writes"
    name=ro/pic x0=212 ;;  # "Диск защищен"
  missing_dir)
    name=nowhere/pic x0=164 ;;  # "Подоглавление не найдено"
  dir_name)
    mkdir "$root/pic.zgr"
    echo kept >"$root/pic.zgr/inside"
    name=pic x0=188 ;;  # "Имя файла ошибочно"
  *)
    echo "unknown case $CASE"
    exit 2 ;;
esac

before=$(cd "$root" && find . | sort)
run_zgr "$root" "$(save_script "$name")"

expect_mode 1 error
expect_error_box "$WORK/box.pic" "$x0"
expect_mode 2 drawing
# The editor still moves the cursor after the failure.
[ "$(state_field 3 cursor_x)" = 161 ] || fail "Right after the failure: cursor_x=$(state_field 3 cursor_x)"

# Nothing new or half-written is left, and what stood there stands unchanged.
after=$(cd "$root" && find . | sort)
[ "$before" = "$after" ] || fail "the directory changed: $(diff <(echo "$before") <(echo "$after"))"
case $CASE in
  full | readonly)
    old=$root/${name}.zgr
    cmp -s "$pic" "$old" || fail "the old picture $old was harmed" ;;
  dir_name)
    [ "$(cat "$root/pic.zgr/inside")" = kept ] || fail "the directory's file was harmed" ;;
esac
echo "ok: $CASE"
