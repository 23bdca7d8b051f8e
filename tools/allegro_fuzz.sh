#!/usr/bin/env bash
# Builds a static copy of the library with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, instrumented for libFuzzer's coverage, for the data file fuzzer:
# `allegro_fuzz.sh DIR` fetches the source into DIR/fonte and builds DIR/allegro-asan/lib/liballeg.a,
# then prints the cmake options that make the fuzz build use it.
set -euo pipefail
destino=${1:?usage: $0 DIR}
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
"$(dirname "$0")/fonte_allegro.sh" "$destino/fonte"
source "$(dirname "$0")/versao_allegro.sh"
bandeiras="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -g -O1"
CC=clang CXX=clang++ cmake -S "$destino/fonte/$ALLEGRO_PASTA" -B "$destino/allegro-asan" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$bandeiras" -DSHARED=OFF -DWANT_MODULES=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF \
  -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_JACK=OFF \
  -DWANT_DOCS=OFF >"$destino/allegro-asan.log"
cmake --build "$destino/allegro-asan" -j2 >>"$destino/allegro-asan.log"
echo "-DVIMBA_ALLEGRO_FUZZ=$destino/allegro-asan/lib/liballeg.a" \
  "-DVIMBA_ALLEGRO_FUZZ_INCLUDE=$destino/allegro-asan/include;$destino/fonte/$ALLEGRO_PASTA/include"
