#!/usr/bin/env bash
# The page's figures against the desktop's: navigation to the first frame shown, the snake's
# steps per second while playing (the native game's, counted by bench/conta_passos.c preloaded,
# over the same SEGUNDOS (10) s after its fade-in), and the cost of showing a frame. Needs the
# web build (tools/web.sh) and the web tests' puppeteer-core (tests/web/npm.sh, run here).
set -uo pipefail  # no -e: the helpers of tests/janela/e2e.sh test their own failures
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
web=${VIMBA_WEB_BUILD:-$raiz/build-web}
npm_pasta=${VIMBA_WEB_BENCH:-$raiz/build-web-bench}/npm
segundos=${SEGUNDOS:-10}
[ -f "$web/site/index.html" ] || { echo "no web build in $web/site: run tools/web.sh" >&2; exit 1; }
"$raiz/tests/web/npm.sh" "$npm_pasta" || exit 1
constroi confere_tela tela_web >/dev/null 2>&1   # the web tests' helpers, which the fixture names
medidas=$(mktemp -d)
gcc -shared -fPIC -O2 -o "$medidas/conta_passos.so" "$raiz/bench/conta_passos.c" -ldl || exit 1

# The desktop: the native game, no key pressed, its 60 ms waits timed.
export VIMBA_PASSOS=$medidas/passos.txt
LD_PRELOAD=$medidas/conta_passos.so inicia_partida
sleep $((3 + segundos + 1))
e2e_segura Escape 300
e2e_espera_fim 30
passos_desktop=$(awk -v s="$segundos" 'NR == 1 { t0 = $1 + 3000; t1 = t0 + s * 1000 } $1 >= t0 && $1 < t1 { n++ }
  END { printf "%.2f", n / s }' "$VIMBA_PASSOS")
unset VIMBA_PASSOS

# The page.
saida=$(NODE_PATH=$npm_pasta/node_modules VIMBA_SITE=$web/site VIMBA_CONFERE=$construcao/tests/confere_tela \
  VIMBA_TELA_WEB=$construcao/tests/web/tela_web SEGUNDOS=$segundos node "$raiz/bench/web_pagina.js") ||
  { echo "$saida"; echo "web_pagina.js failed" >&2; rm -rf "$medidas"; exit 1; }
rm -rf "$medidas"
valor() { echo "$saida" | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }'; }
passos_web=$(valor passos_por_segundo)
echo "navigation to the start screen: $(valor inicio_ms) ms; to the first frame shown: $(valor primeiro_quadro_ms) ms" \
  "(median of ${RODADAS:-5} tabs: $(valor primeiro_quadro_rodadas))"
echo "steps per second while playing: web $passos_web, desktop $passos_desktop" \
  "(web/desktop $(awk -v w="$passos_web" -v d="$passos_desktop" 'BEGIN { printf "%.3f", w / d }'); over $segundos s)"
echo "frames shown per second on the web: $(valor quadros_por_segundo)"
echo "cost of showing a frame: median $(valor custo_mediana_ms) ms, 95th percentile $(valor custo_p95_ms) ms," \
  "largest $(valor custo_max_ms) ms"
echo "chromium $(chromium --version 2>/dev/null | awk '{print $2}'); load average $(cut -d" " -f1-3 /proc/loadavg)"
