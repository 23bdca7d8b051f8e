#!/usr/bin/env bash
# Sizes of the web build (tools/web.sh): the players' zip, and each file of the site as it is and
# gzip-compressed (-9, as a web server or game host would send it).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
web=${VIMBA_WEB_BUILD:-$raiz/build-web}
zip=$web/space-vimba-web.zip
[ -f "$zip" ] && [ -d "$web/site" ] || { echo "no web build in $web: run tools/web.sh" >&2; exit 1; }
printf '%-24s %12s %12s\n' file bytes gzip
total=0; total_gz=0
while IFS= read -r -d '' f; do
  n=$(stat -c %s "$f"); g=$(gzip -9 -c "$f" | wc -c)
  total=$((total + n)); total_gz=$((total_gz + g))
  printf '%-24s %12d %12d\n' "${f#"$web/site/"}" "$n" "$g"
done < <(find "$web/site" -type f -print0 | sort -z)
printf '%-24s %12d %12d\n' "(all files)" "$total" "$total_gz"
awk -v z="$(stat -c %s "$zip")" 'BEGIN { printf "%-24s %12d  (%.2f MB)\n", "space-vimba-web.zip", z, z / 1e6 }'
