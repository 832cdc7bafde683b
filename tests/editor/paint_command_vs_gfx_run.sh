#!/usr/bin/env bash
# The fill command P of drawing mode, in zgr-run, against gfx-run's PAINT of the same screen:
# every fill (four colours, two tiles) is pressed over every fill, in the same place, with the
# border stepped through "Граница"; each result must equal, byte for byte, what gfx-run makes
# from the screen just before P with the same fill.
# Usage: paint_command_vs_gfx_run.sh ZGR_RUN GFX_RUN
set -u
zgr_run=$1 gfx_run=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

tiles=("" "" "" "" 9AA9 ABBC)  # fills 5 and 6: the editor's red-blue and red-white tiles
places=("161 101" "175 110" "100 150")

# One key a line: trapped keys pressed in one step would merge into one press.
keys() { printf '%s\n' "$@" >>script.zgrs; }
repeat() {
  local n=$1 key=$2 i
  for ((i = 0; i < n; i++)); do keys "$key"; done
}

# The picture: the start screen with a white box drawn by the cursor around (160,100).
keys Esc Enter
repeat 30 Right
repeat 20 Down
repeat 30 Left
repeat 20 Up
keys Enter Down Right

border=4  # the start value of the border choice
x=161 y=101
fills=()
n=0
first_menu=1
for first in 1 2 3 4 5 6; do
  for second in 1 2 3 4 5 6; do
    steps=2
    for fill in "$first" "$second"; do
      # Menu, item 4 "Краски" (one step right the first time), then the border item and on to
      # the fill. Two border steps for the first fill of a pair and one for the second, so that
      # each fill comes with every border, first and second.
      keys Esc
      ((first_menu)) && keys Right && first_menu=0
      keys Enter
      repeat 6 Right
      repeat $steps Enter
      border=$(((border + steps - 1) % 4 + 1))
      steps=1
      repeat $((7 - fill)) Left
      keys Enter
      keys "state dump before_$n.pic"
      keys "\"p\" dump after_$n.pic"
      fills+=("$fill $border")
      n=$((n + 1))
    done
    # Every third pair moves on to another place.
    if ((second % 3 == 0)); then
      read -r to_x to_y <<<"${places[$(((first * 2 + second / 3) % 3))]}"
      ((to_x > x)) && repeat $((to_x - x)) Right
      ((to_x < x)) && repeat $((x - to_x)) Left
      ((to_y > y)) && repeat $((to_y - y)) Down
      ((to_y < y)) && repeat $((y - to_y)) Up
      x=$to_x y=$to_y
    fi
  done
done

if ! "$zgr_run" script.zgrs >states.txt 2>zgr_stderr.txt; then
  echo "zgr-run failed:"
  cat zgr_stderr.txt
  exit 1
fi

# The same fill through gfx-run: the screen before P, the point under the cursor mark put back
# (P's first step), then PAINT from the cursor with the fill and border chosen.
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
status=0
i=0
while IFS= read -r line; do
  read -r fill border <<<"${fills[$i]}"
  cx=$(field cursor_x "$line") cy=$(field cursor_y "$line") under=$(field under_colour "$line")
  [ "$(field fill_choice "$line")" = "$fill" ] && [ "$(field border_choice "$line")" = "$border" ] || {
    echo "fill $i: the editor has $line, not fill $fill and border $border"
    status=1
  }
  {
    echo "bload before_$i.pic"
    echo "pset $cx $cy $under"
    if ((fill <= 4)); then
      echo "paint $cx $cy $((fill - 1)) $((border - 1))"
    else
      echo "painttile $cx $cy ${tiles[$((fill - 1))]} $((border - 1))"
    fi
  } >"fill_$i.gfx"
  "$gfx_run" "fill_$i.gfx" "gfx_$i.pic" >/dev/null || status=1
  if ! cmp -s "gfx_$i.pic" "after_$i.pic"; then
    echo "fill $i (fill $fill, border $border, at $cx,$cy over the screen before it):" \
      "$(cmp -l "gfx_$i.pic" "after_$i.pic" | wc -l) bytes differ from gfx-run"
    status=1
  fi
  i=$((i + 1))
done <states.txt
if [ "$i" != "$n" ]; then
  echo "zgr-run printed $i states for $n fills"
  status=1
fi
[ $status = 0 ] && echo "all $n fills match gfx-run"
exit $status
