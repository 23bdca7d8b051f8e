#!/usr/bin/env bash
# Brings the library's source (Debian's source package allegro4.4, of the version in
# tools/versao_allegro.sh) into a folder and unpacks it: `fonte_allegro.sh DIR` leaves
# DIR/allegro-<version>. Kept once fetched. Refuses when the installed liballegro4-dev comes from
# another version. Only Debian's archive is asked; the tarball is checked against the .dsc's SHA-256.
set -euo pipefail
source "$(dirname "$0")/versao_allegro.sh"

destino=${1:?usage: $0 DIR}
versao=$ALLEGRO_VERSAO_DEBIAN
dsc=allegro4.4_${versao#*:}.dsc
orig=allegro4.4_$ALLEGRO_VERSAO.orig.tar.gz
pasta=$ALLEGRO_PASTA
# The game is built on Linux against the installed library: the source must be that version's.
instalada=$(dpkg-query -W -f='${source:Version}' liballegro4-dev 2>/dev/null || true)
if [ -n "$instalada" ] && [ "$instalada" != "$versao" ]; then
  echo "fonte_allegro.sh: the installed liballegro4-dev comes from allegro4.4 $instalada, not $versao:" \
    "set that version in tools/versao_allegro.sh (and check that tools/allegro-wine.patch still applies)" >&2
  exit 1
fi
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
[ -f "$destino/$pasta/.desempacotado" ] && exit 0

if [ ! -f "$destino/$orig" ] || [ ! -f "$destino/$dsc" ]; then
  # apt's download-only mode with a source list of our own (the machine's has no deb-src).
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/partes" "$apt_dir/listas/partial"
  cat > "$apt_dir/partes/fonte.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  opcoes=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/partes"
          -o "Dir::State::Lists=$apt_dir/listas" -o APT::Sandbox::User=root)
  apt-get "${opcoes[@]}" -qq update
  # The Debian-patch tarball of this version is missing on the mirror, so apt reports a failure
  # although the .dsc and the upstream tarball, the two files used, have arrived.
  (cd "$destino" && apt-get "${opcoes[@]}" -qq source --download-only "allegro4.4=$versao" >/dev/null 2>&1) || true
fi

for f in "$orig" "$dsc"; do
  [ -f "$destino/$f" ] || { echo "fonte_allegro.sh: $f could not be fetched" >&2; exit 1; }
done
esperado=$(awk -v f="$orig" '/^Checksums-Sha256:/ {s = 1; next} /^[^ ]/ {s = 0} s && $3 == f {print $1}' \
  "$destino/$dsc")
obtido=$(sha256sum "$destino/$orig" | cut -d' ' -f1)
if [ -z "$esperado" ] || [ "$esperado" != "$obtido" ]; then
  echo "fonte_allegro.sh: $orig does not match its .dsc checksum" >&2
  rm -f "$destino/$orig"
  exit 1
fi
rm -rf "${destino:?}/$pasta"
tar -xzf "$destino/$orig" -C "$destino"
touch "$destino/$pasta/.desempacotado"
