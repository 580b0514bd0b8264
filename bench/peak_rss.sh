#!/usr/bin/env bash
# Peak resident memory of a headless run: sortyard --headless --frames 600 (goal: <= 40 MB).
# Usage: bench/peak_rss.sh path/to/sortyard [frames]
set -euo pipefail
bin=${1:?path to sortyard}
frames=${2:-600}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/time -f "%M" -o "$dir/rss" "$bin" --headless --frames "$frames" --data-dir "$dir/data" --log-level warning
echo "peak_rss_kb=$(tail -n 1 "$dir/rss") frames=$frames"
