#!/usr/bin/env bash
# Web build: the game for the browser, built with emcc on the library's web platform (web/), as
# the site build-web/site/ and the zip build-web/space-vimba-web.zip (index.html, its scripts and
# the game's .js minified, its .wasm and vimba.dat gzipped (the page inflates them), patches.dat,
# the style sheet, the web app manifest and its icons, the service worker for the offline copy,
# LICENSE.txt). Installs the Debian packages it needs, fetches the library's source from Debian
# and builds the library once (kept in build-web/, rebuilt when its inputs change). Quiet unless
# something fails (log: build-web/web.log).
#   tools/web.sh              build
#   tools/web.sh serve [PORT] build, then serve the site on 127.0.0.1 (a free port unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$(pwd)
saida=$raiz/build-web
toolchain=$raiz/tools/emscripten.cmake
correcao=$raiz/tools/allegro-web.patch
fonte=$saida/allegro-4.4.3.1
biblioteca=$saida/allegro          # the library installed: include/ and lib/liballeg.a
nativo=$saida/nativo               # a native build, for patches.dat
site=$saida/site
registro=$saida/web.log

acao=${1:-build}
case "$acao" in
  build|serve) ;;
  *) echo "usage: $0 [build | serve [PORT]]" >&2; exit 2 ;;
esac

tools/deps.sh web
mkdir -p "$saida"
: > "$registro"
# emcc's JS tools need Debian's Node modules.
export NODE_PATH=/usr/share/nodejs

# Runs a step with its output in the log; on failure shows the log's end and stops.
passo() {
  if ! "$@" >>"$registro" 2>&1; then
    echo "web.sh: failed: $*" >&2
    tail -n 40 "$registro" >&2
    exit 1
  fi
}

# Configures a build folder (cmake -S SRC -B DIR ARGS...) unless it is already configured with
# these same arguments: Emscripten's platform file makes each configure take about 20 s, and the
# build step itself reconfigures when a CMakeLists.txt changes.
configura() {
  local fonte_cmake=$1 pasta=$2
  shift 2
  local opcoes
  opcoes=$(printf '%s\n' "$fonte_cmake" "$@")
  if [ -f "$pasta/CMakeCache.txt" ] && [ "$(cat "$pasta/.opcoes-web" 2>/dev/null)" = "$opcoes" ]; then
    return 0
  fi
  passo cmake -S "$fonte_cmake" -B "$pasta" "$@"
  printf '%s\n' "$opcoes" > "$pasta/.opcoes-web"
}

# The library's source with our patch; unpacked anew (and the library rebuilt from scratch) when
# the patch or the toolchain changes. Changes to the drivers in web/ rebuild incrementally.
marca_fonte=$(cat "$correcao" "$toolchain" | sha256sum | cut -d' ' -f1)
if [ "$(cat "$fonte/.corrigido" 2>/dev/null)" != "$marca_fonte" ]; then
  rm -f "$fonte/.desempacotado"
  rm -rf "$saida/allegro-build" "$biblioteca"
fi
passo tools/fonte_allegro.sh "$saida"
if [ ! -f "$fonte/.corrigido" ]; then
  passo patch -p1 -d "$fonte" -i "$correcao"
  echo "$marca_fonte" > "$fonte/.corrigido"
fi

# The library: its portable core and our web drivers, static.
novo=0
if [ ! -f "$biblioteca/lib/liballeg.a" ]; then
  echo "web.sh: building the library (once)"
  novo=1
fi
inicio=$(date +%s)
configura "$raiz/web" "$saida/allegro-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DALLEGRO_FONTE="$fonte" -DCMAKE_INSTALL_PREFIX="$biblioteca"
passo cmake --build "$saida/allegro-build" -j2
passo cmake --install "$saida/allegro-build"
[ "$novo" = 0 ] || echo "web.sh: library built in $(( $(date +%s) - inicio )) s"

# patches.dat, the music's instruments, made as the Linux build makes it.
configura "$raiz" "$nativo" -DVIMBA_TESTS=OFF -DVIMBA_BENCH=OFF
passo cmake --build "$nativo" --target patches

# The game (and, when the tests are on, its test programs for Node).
configura "$raiz" "$saida" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DVIMBA_ALLEGRO_WEB="$biblioteca" -DVIMBA_WARNINGS=ON -DVIMBA_TESTS_ASAN=OFF -DVIMBA_BENCH=OFF
passo cmake --build "$saida" -j2

# The site and its zip: every path in the page is relative, so it plays from any folder of any
# static web server.
rm -rf "$site"
mkdir -p "$site"
cp "$raiz/web/index.html" "$raiz/web/textos.js" "$raiz/web/som.js" "$raiz/web/estilo.css" \
  "$raiz/web/manifest.webmanifest" "$raiz/web/manifest-en.webmanifest" "$raiz/web/som-ligado.svg" "$raiz/web/som-desligado.svg" \
  "$raiz/src/icone32.png" "$raiz/src/icone192.png" "$raiz/src/icone512.png" "$saida/vimba.js" "$saida/vimba.wasm" \
  "$raiz/data/vimba.dat" "$nativo/patches.dat" "$site/"
cp "$raiz/LICENSE" "$site/LICENSE.txt"
# The page's script, one module per concern (web/pagina/), joined into the one pagina.js the page
# loads, so a phone makes no more requests; in this order, each module using only those before it
# as it loads.
modulos=(link tabelas placar armazem audio tela teclas vigilia carga musica partilha melhores online partida toque copia)
for m in "${modulos[@]}"; do cat "$raiz/web/pagina/$m.js"; echo; done > "$site/pagina.js"
[ "$(ls "$raiz/web/pagina" | wc -l)" = "${#modulos[@]}" ] || { echo "web.sh: web/pagina/ holds a module not in the list" >&2; exit 1; }
# The scripts the first frame waits for, minified: a slow phone's link carries them as they are.
passo node "$raiz/web/minifica.js" "$site/textos.js" "$site/pagina.js" "$site/som.js" "$site/vimba.js"
# What the first frame waits for, precompressed (web/pagina/carga.js inflates it), so that
# any host sends it small; -n: no name or time inside, so the same bytes make the same file.
gzip -9 -n "$site/vimba.wasm" "$site/vimba.dat"
# In a fixed order, stamped with the last commit's time (tools/epoca.sh) in UTC and without the
# extra attributes (-X: owners, Unix times), so the same commit zips the same bytes.
epoca=$(tools/epoca.sh)
# The service worker last: it lists every other file with its digest.
passo bash "$raiz/web/servico.sh" "$site"
[ -z "$epoca" ] || touch -d "@$epoca" "$site"/*
rm -f "$saida/space-vimba-web.zip"
(cd "$site" && passo env TZ=UTC zip -X -q "$saida/space-vimba-web.zip" index.html textos.js pagina.js som.js estilo.css \
  manifest.webmanifest manifest-en.webmanifest som-ligado.svg som-desligado.svg icone32.png icone192.png icone512.png \
  servico.js vimba.js vimba.wasm.gz vimba.dat.gz patches.dat LICENSE.txt)

[ "$acao" = serve ] || exit 0

# Serves the site on 127.0.0.1 until interrupted, printing its address.
porta=${2:-0}
exec python3 - "$site" "$porta" <<'PY'
import functools, http.server, sys
pasta, porta = sys.argv[1], int(sys.argv[2])

class Pedido(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                     ".webmanifest": "application/manifest+json"}
    def log_message(self, *args):
        pass

servidor = http.server.ThreadingHTTPServer(("127.0.0.1", porta), functools.partial(Pedido, directory=pasta))
print(f"Space Vimba: http://127.0.0.1:{servidor.server_address[1]}/  (Ctrl+C ends)", flush=True)
try:
    servidor.serve_forever()
except KeyboardInterrupt:
    pass
PY
