#!/usr/bin/env bash
# Prints the time every download is stamped with, in seconds since 1970: SOURCE_DATE_EPOCH when it
# is set, else the last commit's time, so the same commit gives the same bytes whenever it is built.
# Outside a git clone, with no time given, it prints nothing and the build's own times are used.
set -euo pipefail
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
else
  git -C "$(dirname "$0")/.." log -1 --format=%ct 2>/dev/null || true
fi
