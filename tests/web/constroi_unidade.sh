#!/usr/bin/env bash
# Builds the rules', data-file and record-file tests with emcc against the library's web build,
# for Node: constroi_unidade.sh DESTINATION [WEB_BUILD [CMAKE OPTIONS...]]. WEB_BUILD (default
# build-web/) holds the library (allegro/) that tools/web.sh made; bench/web_quadro.sh adds the
# options that build the frame benchmark too. Quiet unless something fails (log: DESTINATION/constroi.log).
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
destino=${1:?usage: constroi_unidade.sh DESTINATION [WEB_BUILD]}
web=${2:-$raiz/build-web}
shift $(($# < 2 ? $# : 2))
[ -f "$web/allegro/lib/liballeg.a" ] || { echo "no library at $web/allegro: run tools/web.sh" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs   # emcc's JS tools find their modules there
mkdir -p "$destino"
registro=$destino/constroi.log
# Link options the library's web drivers ask of a program, when the web build lists them.
link_web=""
[ -f "$web/allegro/link.txt" ] && link_web=$(cat "$web/allegro/link.txt")
if ! { emcmake cmake -S "$aqui/unidade" -B "$destino" -DCMAKE_BUILD_TYPE=Release -DVIMBA_RAIZ="$raiz" \
         -DVIMBA_ALLEGRO_WEB="$web/allegro" -DVIMBA_LINK_WEB="$link_web" "$@" &&
       cmake --build "$destino" -j2; } >"$registro" 2>&1; then
  tail -n 60 "$registro" >&2
  echo "constroi_unidade.sh: the build failed (log: $registro)" >&2
  exit 1
fi
