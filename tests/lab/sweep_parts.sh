#!/bin/sh
# A sweep's CSV is the same whatever the number of workers, and the parts
# of a sharded sweep joined in order are the whole sweep's CSV, byte for
# byte. Run as: sweep_parts.sh HANDRAIL_LAB MAP SCRATCH
set -eu
lab=$1 map=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir"
"$lab" sweep "$map" --goals every:9 --jobs 1 --out "$dir/one" 2>/dev/null >/dev/null
"$lab" sweep "$map" --goals every:9 --jobs 5 --out "$dir/five" 2>/dev/null >/dev/null
cmp "$dir/one/sweep.csv" "$dir/five/sweep.csv"
for k in 1 2 3; do
  "$lab" sweep "$map" --goals every:9 --jobs 2 --shard $k/3 --out "$dir/part$k" 2>/dev/null >/dev/null
done
cat "$dir/part1/sweep.csv" "$dir/part2/sweep.csv" "$dir/part3/sweep.csv" > "$dir/joined.csv"
cmp "$dir/one/sweep.csv" "$dir/joined.csv"
# Every goal a row, the header once.
rows=$(wc -l < "$dir/joined.csv")
[ "$rows" -gt 100 ]
[ "$(grep -c '^goal_x,' "$dir/joined.csv")" -eq 1 ]
# The heat map of the joined parts is the whole sweep's.
"$lab" heatmap "$map" "$dir/joined.csv" --block 9 -o "$dir/joined.png" >/dev/null
cmp "$dir/one/heatmap.png" "$dir/joined.png"
# An existing output is kept unless --force.
if "$lab" sweep "$map" --goals every:9 --out "$dir/one" 2>/dev/null >/dev/null; then
  echo "an existing sweep.csv was written over"; exit 1
fi
rm -rf "$dir"
echo "same CSV with 1 and 5 workers and from 3 parts: $rows lines"
