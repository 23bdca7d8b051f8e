#!/usr/bin/env bash
# Builds every download of this commit into one folder, with SHA256SUMS beside them:
#   tools/lancamento.sh [DIR]      (DIR defaults to build-lancamento/)
# the Debian package, the Windows zip and installer (tools/windows.sh) and the web zip
# (tools/web.sh). Each is stamped with the last commit's time (tools/epoca.sh), so two builds of
# the same commit, anywhere and at any time, list the same sums.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$(pwd)
destino=${1:-build-lancamento}
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)

epoca=$(tools/epoca.sh)
if [ -n "$epoca" ]; then
  export SOURCE_DATE_EPOCH=$epoca
else
  echo "lancamento.sh: not a git clone and SOURCE_DATE_EPOCH is not set: the files carry today's times" >&2
fi

tools/deps.sh check
# The package from a lean build folder of its own, so no other build's options reach it.
construcao=$destino/construcao-deb
cmake -S "$raiz" -B "$construcao" -DVIMBA_TESTS=OFF -DVIMBA_BENCH=OFF >/dev/null
cmake --build "$construcao" -j"$(nproc)" --target package >"$destino/deb.log" 2>&1 ||
  { tail -n 40 "$destino/deb.log" >&2; echo "lancamento.sh: the package did not build" >&2; exit 1; }
tools/windows.sh
tools/web.sh

versao=$(sed -n 's/^project(vimba VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
downloads=("$construcao/space-vimba_${versao}_$(dpkg --print-architecture).deb"
           build-windows/space-vimba-windows.zip build-windows/space-vimba-setup.exe
           build-web/space-vimba-web.zip)
rm -f "$destino"/*.deb "$destino"/*.zip "$destino"/*.exe "$destino/SHA256SUMS"
for f in "${downloads[@]}"; do
  [ -f "$f" ] || { echo "lancamento.sh: $f was not built" >&2; exit 1; }
  cp "$f" "$destino/"
done
(cd "$destino" && sha256sum -- *.deb *.exe *.zip > SHA256SUMS)
echo "lancamento.sh: the downloads and their sums are in $destino"
cat "$destino/SHA256SUMS"
