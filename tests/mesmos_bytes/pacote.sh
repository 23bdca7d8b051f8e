# The Debian package built again, from the same tree in a second build folder with other options,
# is the same file byte for byte as the one the package tests built. On a difference it lists
# which of the package's members and installed files differ.
set -uo pipefail
: "${VIMBA_FONTE:?}" "${VIMBA_DEB:?}"

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

[ -f "$VIMBA_DEB" ] || falha "no package at $VIMBA_DEB"
OUTRA=$(mktemp -d "${TMPDIR:-/tmp}/vimba-mesmos-bytes-XXXXXX")
trap 'rm -rf "$OUTRA"' EXIT
# The same options that change code as the first build's: -Wall and -Wextra (VIMBA_WARNINGS) were
# seen to change GCC's line table (one more entry in vector code), though not the code itself.
avisos=$(sed -n 's/^VIMBA_WARNINGS:BOOL=//p' "$(dirname "$VIMBA_DEB")/CMakeCache.txt" 2>/dev/null)
cmake -S "$VIMBA_FONTE" -B "$OUTRA/build" -DVIMBA_TESTS=OFF -DVIMBA_BENCH=OFF -DVIMBA_WARNINGS="${avisos:-OFF}" \
  >"$OUTRA/log" 2>&1 &&
  cmake --build "$OUTRA/build" -j"$(nproc)" --target package >>"$OUTRA/log" 2>&1 ||
  { tail -n 30 "$OUTRA/log" >&2; falha "the second build of the package failed"; }
segundo=$OUTRA/build/$(basename "$VIMBA_DEB")
[ -f "$segundo" ] || falha "the second build left no $(basename "$VIMBA_DEB")"

if ! cmp -s "$VIMBA_DEB" "$segundo"; then
  for lado in a b; do
    mkdir -p "$OUTRA/$lado"
    [ $lado = a ] && deb=$VIMBA_DEB || deb=$segundo
    (cd "$OUTRA/$lado" && ar x "$deb" && ar tv "$deb" > membros.txt && mkdir arvore &&
      dpkg-deb -x "$deb" arvore && cd arvore && find . -type f | sort | xargs sha256sum) > "$OUTRA/$lado.txt"
  done
  diff "$OUTRA/a/membros.txt" "$OUTRA/b/membros.txt" >&2
  diff "$OUTRA/a.txt" "$OUTRA/b.txt" >&2
  falha "the package built twice differs (above: members, then installed files)"
fi
echo "the package built in two build folders: the same $(stat -c %s "$segundo") bytes"
