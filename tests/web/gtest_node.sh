#!/usr/bin/env bash
# Runs one of the emcc-built GoogleTest programs under Node in a scratch folder:
# gtest_node.sh PROGRAM.js [GoogleTest options]. Its exit status is the program's.
set -uo pipefail
programa=$(realpath "$1")
shift
[ -f "$programa" ] || { echo "FALHA: $programa is not built (tests/web/constroi_unidade.sh)" >&2; exit 1; }
pasta=$(mktemp -d "${TMPDIR:-/tmp}/vimba-web-unidade-XXXXXX")
no=""
trap '[ -n "$no" ] && kill "$no" 2>/dev/null; rm -rf "$pasta"' EXIT
trap 'exit 1' TERM INT
cd "$pasta" || exit 1
# This Node's fetch cannot read the .wasm beside the program from a file path; without it the
# loader reads the file itself.
node --no-experimental-fetch "$programa" "$@" &
no=$!
wait "$no"
status=$?
no=""
exit "$status"
