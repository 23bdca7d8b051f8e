#!/usr/bin/env bash
# Brings the upstream source of a Debian source package into a folder and unpacks it, checked
# against the .dsc's SHA-256: `fonte_debian.sh PACOTE VERSAO ORIG PASTA DIR` leaves DIR/PASTA from
# the tarball ORIG of PACOTE=VERSAO. Kept once fetched. Only Debian's archive is asked. Called by
# tools/fonte_allegro.sh and bench/fonte_benchmark.sh.
set -euo pipefail

pacote=${1:?usage: $0 PACOTE VERSAO ORIG PASTA DIR}
versao=${2:?} orig=${3:?} pasta=${4:?} destino=${5:?}
dsc=${pacote}_${versao#*:}.dsc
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
  # Where the Debian-patch tarball of a version is missing on the mirror (allegro4.4's is), apt
  # reports a failure although the .dsc and the upstream tarball, the two files used, have arrived.
  (cd "$destino" && apt-get "${opcoes[@]}" -qq source --download-only "$pacote=$versao" >/dev/null 2>&1) || true
fi

for f in "$orig" "$dsc"; do
  [ -f "$destino/$f" ] || { echo "fonte_debian.sh: $f could not be fetched" >&2; exit 1; }
done
esperado=$(awk -v f="$orig" '/^Checksums-Sha256:/ {s = 1; next} /^[^ ]/ {s = 0} s && $3 == f {print $1}' \
  "$destino/$dsc")
obtido=$(sha256sum "$destino/$orig" | cut -d' ' -f1)
if [ -z "$esperado" ] || [ "$esperado" != "$obtido" ]; then
  echo "fonte_debian.sh: $orig does not match its .dsc checksum" >&2
  rm -f "$destino/$orig"
  exit 1
fi
rm -rf "${destino:?}/$pasta"
tar -xzf "$destino/$orig" -C "$destino"
touch "$destino/$pasta/.desempacotado"
