#!/usr/bin/env bash
# Windows build: vimba.exe cross-built with MinGW-w64, its test programs, and the players' two
# downloads: the zip build-windows/space-vimba-windows.zip (a portable copy) and the installer
# build-windows/space-vimba-setup.exe (NSIS, tools/instalador.nsi). Installs the Debian packages it needs, fetches the
# library's source from Debian, builds the library once (kept in build-windows/ for later runs),
# then the game through the project's CMake. Quiet unless something fails (log: build-windows/windows.log).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$(pwd)
saida=$raiz/build-windows
toolchain=$raiz/tools/mingw-w64.cmake
correcao=$raiz/tools/allegro-wine.patch
source "$raiz/tools/versao_allegro.sh"
fonte=$saida/$ALLEGRO_PASTA
biblioteca=$saida/allegro          # the library installed: include/ and lib/liballeg.a
registro=$saida/windows.log

tools/deps.sh windows
mkdir -p "$saida"
: > "$registro"

# Runs a step with its output in the log; on failure shows the log's end and stops.
passo() {
  if ! "$@" >>"$registro" 2>&1; then
    echo "windows.sh: failed: $*" >&2
    tail -n 40 "$registro" >&2
    exit 1
  fi
}

# The library's source with our patch; unpacked anew when the patch changes.
marca_correcao=$(sha256sum "$correcao" | cut -d' ' -f1)
if [ "$(cat "$fonte/.corrigido" 2>/dev/null)" != "$marca_correcao" ]; then
  rm -f "$fonte/.desempacotado"
fi
passo tools/fonte_allegro.sh "$saida"
if [ ! -f "$fonte/.corrigido" ]; then
  passo patch -p1 -d "$fonte" -i "$correcao"
  echo "$marca_correcao" > "$fonte/.corrigido"
fi

# The library: static, without its add-ons, examples, tools and tests. Built once per patch.
# The build folder is mapped out of the objects, so the library is the same wherever it is built.
opcoes_biblioteca=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS="-ffile-prefix-map=$saida=build-windows"
  -DCMAKE_INSTALL_PREFIX="$biblioteca" -DSHARED=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF
  -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF
  -DWANT_DOCS=OFF)
marca_biblioteca=$( (echo "$marca_correcao"; echo "${opcoes_biblioteca[*]}"; cat "$toolchain") | sha256sum | cut -d' ' -f1)
if [ ! -f "$biblioteca/lib/liballeg.a" ] || [ "$(cat "$biblioteca/.marca" 2>/dev/null)" != "$marca_biblioteca" ]; then
  echo "windows.sh: building the library (once)"
  inicio=$(date +%s)
  rm -rf "$saida/allegro-build" "$biblioteca"
  passo cmake -S "$fonte" -B "$saida/allegro-build" "${opcoes_biblioteca[@]}"
  passo cmake --build "$saida/allegro-build" -j2
  passo cmake --install "$saida/allegro-build"
  echo "$marca_biblioteca" > "$biblioteca/.marca"
  echo "windows.sh: library built in $(( $(date +%s) - inicio )) s"
fi

# The game and its Windows test programs.
passo cmake -S "$raiz" -B "$saida" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVIMBA_ALLEGRO_WINDOWS="$biblioteca" \
  -DVIMBA_WARNINGS=ON -DVIMBA_TESTS=ON -DVIMBA_TESTS_ASAN=OFF -DVIMBA_BENCH=OFF
passo cmake --build "$saida" -j2

# The Wine prefix the Windows tests copy (each test runs in a copy of its own): made once per
# Wine version, without Wine's .NET and HTML engines, which this game does not use.
prefixo=$saida/wine-prefixo
versao_wine=$(wine --version 2>/dev/null)
if [ "$(cat "$prefixo/.versao" 2>/dev/null)" != "$versao_wine" ]; then
  rm -rf "$prefixo"
  export WINEPREFIX=$prefixo WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  passo env -u DISPLAY wineboot -i
  passo wineserver -w
  unset WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
  echo "$versao_wine" > "$prefixo/.versao"
fi

# Wine takes the Unix side's code set from the locale, and the Windows tests run under
# pt_BR.UTF-8: where this machine lacks it (Wine then reads its name alone, for the user language),
# file names and command lines outside ASCII would reach Windows programs as single bytes. So the
# locale is compiled here once, for the tests (tests/windows/wine.sh points LOCPATH at it).
localidade=$saida/localidade
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8' && [ ! -f "$localidade/pt_BR.UTF-8/LC_CTYPE" ]; then
  rm -rf "$localidade.novo"
  mkdir -p "$localidade.novo"
  passo localedef -i pt_BR -f UTF-8 "$localidade.novo/pt_BR.UTF-8"
  rm -rf "$localidade"
  mv "$localidade.novo" "$localidade"
fi

# The players' zip: the game, its data file, the read-me and the licence (CRLF, for Notepad) at
# the root, in a fixed order, stamped with the last commit's time (tools/epoca.sh) in UTC and
# without the extra attributes (-X: owners, Unix times), so the same commit zips the same bytes.
pacote=$(mktemp -d)
trap 'rm -rf "$pacote"' EXIT
cp "$saida/vimba.exe" "$raiz/data/vimba.dat" "$pacote/"
sed 's/$/\r/' "$raiz/tools/LEIA-ME.txt" > "$pacote/LEIA-ME.txt"
sed 's/$/\r/' "$raiz/LICENSE" > "$pacote/LICENSE.txt"
epoca=$(tools/epoca.sh)
[ -z "$epoca" ] || touch -d "@$epoca" "$pacote"/*
rm -f "$saida/space-vimba-windows.zip"
passo env TZ=UTC zip -X -j -q "$saida/space-vimba-windows.zip" "$pacote/vimba.exe" "$pacote/vimba.dat" "$pacote/LEIA-ME.txt" "$pacote/LICENSE.txt"

# The installer: the same four files, the version from CMakeLists.txt, the game's icon.
versao=$(sed -n 's/^project(vimba VERSION \([0-9.]*\) .*/\1/p' "$raiz/CMakeLists.txt")
[ -n "$versao" ] || { echo "windows.sh: no version in CMakeLists.txt" >&2; exit 1; }
rm -f "$saida/space-vimba-setup.exe"
passo makensis -V2 -WX -INPUTCHARSET UTF8 -DVERSAO="$versao" -DPACOTE="$pacote" -DICONE="$raiz/src/vimba.ico" \
  -DSAIDA="$saida/space-vimba-setup.exe" "$raiz/tools/instalador.nsi"
