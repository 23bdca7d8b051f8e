#!/usr/bin/env bash
# Brings the library's source (Debian's source package allegro4.4, of the version in
# tools/versao_allegro.sh) into a folder and unpacks it: `fonte_allegro.sh DIR` leaves
# DIR/allegro-<version>. Kept once fetched. Refuses when the installed liballegro4-dev comes from
# another version. Only Debian's archive is asked; the tarball is checked against the .dsc's SHA-256.
set -euo pipefail
source "$(dirname "$0")/versao_allegro.sh"

destino=${1:?usage: $0 DIR}
versao=$ALLEGRO_VERSAO_DEBIAN
# The game is built on Linux against the installed library: the source must be that version's.
instalada=$(dpkg-query -W -f='${source:Version}' liballegro4-dev 2>/dev/null || true)
if [ -n "$instalada" ] && [ "$instalada" != "$versao" ]; then
  echo "fonte_allegro.sh: the installed liballegro4-dev comes from allegro4.4 $instalada, not $versao:" \
    "set that version in tools/versao_allegro.sh (and check that tools/allegro-wine.patch still applies)" >&2
  exit 1
fi
exec "$(dirname "$0")/fonte_debian.sh" allegro4.4 "$versao" "allegro4.4_$ALLEGRO_VERSAO.orig.tar.gz" \
  "$ALLEGRO_PASTA" "$destino"
