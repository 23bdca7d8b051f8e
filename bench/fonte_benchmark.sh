#!/usr/bin/env bash
# Brings Google Benchmark's source (Debian's source package benchmark, the installed
# libbenchmark-dev's version) into a folder, for builds the packaged library cannot serve (emcc):
# `fonte_benchmark.sh DIR` leaves DIR/benchmark-1.7.1. Kept once fetched. Only Debian's archive
# is asked; the tarball is checked against the .dsc's SHA-256.
set -euo pipefail

destino=${1:?usage: $0 DIR}
versao=1.7.1-1
dsc=benchmark_1.7.1-1.dsc
orig=benchmark_1.7.1.orig.tar.gz
pasta=benchmark-1.7.1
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
  (cd "$destino" && apt-get "${opcoes[@]}" -qq source --download-only "benchmark=$versao" >/dev/null 2>&1) || true
fi

for f in "$orig" "$dsc"; do
  [ -f "$destino/$f" ] || { echo "fonte_benchmark.sh: $f could not be fetched" >&2; exit 1; }
done
esperado=$(awk -v f="$orig" '/^Checksums-Sha256:/ {s = 1; next} /^[^ ]/ {s = 0} s && $3 == f {print $1}' \
  "$destino/$dsc")
obtido=$(sha256sum "$destino/$orig" | cut -d' ' -f1)
if [ -z "$esperado" ] || [ "$esperado" != "$obtido" ]; then
  echo "fonte_benchmark.sh: $orig does not match its .dsc checksum" >&2
  rm -f "$destino/$orig"
  exit 1
fi
rm -rf "${destino:?}/$pasta"
tar -xzf "$destino/$orig" -C "$destino"
touch "$destino/$pasta/.desempacotado"
