#!/bin/sh
# handrail-world script MAP, then save: the saved map is MAP again but for
# the wall cells the script reported as left free under agents, and only
# those. Usage: tool_round_trip.sh HANDRAIL_WORLD MAP, MAP arena-sized
# (120 x 128), so that its rows and the saved rows line up.
set -eu
tool=$1
map=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$tool" script "$map" -o "$dir/script.txt" 2>"$dir/report"
"$tool" save "$dir/script.txt" -o "$dir/back.map"

# The reported cells, one "x,y" a line.
sed -n 's/.*agents start there: //p' "$dir/report" | tr ' ' '\n' |
  sed '/^$/d' | sort >"$dir/reported"
# The cells where the two maps differ, with what each map holds there.
awk 'NR == FNR { if (FNR > 4) want[FNR] = $0; next }
     FNR > 4 {
       for (x = 1; x <= length($0); x++) {
         a = substr(want[FNR], x, 1); b = substr($0, x, 1)
         if (a != b) print (x - 1) "," (FNR - 5), a, b
       }
     }' "$map" "$dir/back.map" >"$dir/differences"

if grep -qv ' @ \.$' "$dir/differences"; then
  echo "cells other than walls left free differ:" >&2
  grep -v ' @ \.$' "$dir/differences" | head -20 >&2
  exit 1
fi
cut -d' ' -f1 "$dir/differences" | sort >"$dir/differing"
if ! cmp -s "$dir/differing" "$dir/reported"; then
  echo "the cells left free are not the ones reported:" >&2
  diff "$dir/differing" "$dir/reported" >&2
  exit 1
fi
[ "$(head -4 "$dir/back.map")" = "$(printf 'type octile\nheight 128\nwidth 120\nmap')" ]
echo "round trip: $(wc -l <"$dir/reported") reported cells, no other difference"
