#!/usr/bin/env bash
# Builds the rules', data-file and record-file tests with emcc against the library's web build,
# for Node: constroi_unidade.sh DESTINATION [WEB_BUILD [CMAKE OPTIONS...] [--target TARGET]].
# WEB_BUILD (default build-web/) holds the library (allegro/) that tools/web.sh made;
# bench/web_quadro.sh adds the options that build the frame benchmark too, and builds only it
# (--target) in the tests' folder. Quiet unless something fails (log: DESTINATION/constroi.log).
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
destino=${1:?usage: constroi_unidade.sh DESTINATION [WEB_BUILD]}
web=${2:-$raiz/build-web}
shift $(($# < 2 ? $# : 2))
opcoes=() alvo=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then alvo=(--target "$2"); shift 2; else opcoes+=("$1"); shift; fi
done
[ -f "$web/allegro/lib/liballeg.a" ] || { echo "no library at $web/allegro: run tools/web.sh" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs   # emcc's JS tools find their modules there
mkdir -p "$destino"
registro=$destino/constroi${alvo[1]:+-${alvo[1]}}.log
# Link options the library's web drivers ask of a program, when the web build lists them.
link_web=""
[ -f "$web/allegro/link.txt" ] && link_web=$(cat "$web/allegro/link.txt")
if ! { emcmake cmake -S "$aqui/unidade" -B "$destino" -DCMAKE_BUILD_TYPE=Release -DVIMBA_RAIZ="$raiz" \
         -DVIMBA_ALLEGRO_WEB="$web/allegro" -DVIMBA_LINK_WEB="$link_web" ${opcoes[@]+"${opcoes[@]}"} &&
       cmake --build "$destino" -j2 ${alvo[@]+"${alvo[@]}"}; } >"$registro" 2>&1; then
  tail -n 60 "$registro" >&2
  echo "constroi_unidade.sh: the build failed (log: $registro)" >&2
  exit 1
fi
