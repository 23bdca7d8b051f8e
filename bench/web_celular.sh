#!/usr/bin/env bash
# The page on a slow phone (bench/web_celular.js): navigation to the first game frame after the
# fade-in (the arena at full colours; the first frame shown, the fade-in's start, beside it) on a
# first visit and on a repeat visit (the service worker's copy), the bytes fetched before the
# first frame and when the last of them was in, steps per second throttled against not, and a
# swipe's turn in steps. Needs the web build (tools/web.sh) and the web tests' puppeteer-core
# (tests/web/npm.sh, run here). VIMBA_WEB_BUILD=FOLDER measures another build's FOLDER/site.
set -uo pipefail
source "$(dirname "$0")/comum.sh"
web=${VIMBA_WEB_BUILD:-$raiz/build-web}
npm_pasta=${VIMBA_WEB_BENCH:-$raiz/build-web-bench}/npm
[ -f "$web/site/index.html" ] || { echo "no web build in $web/site: run tools/web.sh" >&2; exit 1; }
"$raiz/tests/web/npm.sh" "$npm_pasta" || exit 1
constroi confere_tela tela_web >/dev/null 2>&1   # the web tests' helpers, which the fixture names
saida=$(NODE_PATH=$npm_pasta/node_modules VIMBA_SITE=$web/site VIMBA_CONFERE=$construcao/tests/confere_tela \
  VIMBA_TELA_WEB=$construcao/tests/tela_web node "$raiz/bench/web_celular.js") ||
  { echo "$saida"; echo "web_celular.js failed" >&2; exit 1; }
valor() { echo "$saida" | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }'; }
echo "first visit, navigation to the arena at full colours: $(valor cheio_ms) ms (median of: $(valor cheio_rodadas))"
echo "  to the first frame shown (the fade-in's start): $(valor primeiro_quadro_ms) ms (median of: $(valor primeiro_quadro_rodadas))"
echo "  the fade-in, from its first dim frame to full colours: $(valor desvanece_rodadas) ms"
echo "  fetched before the first frame: $(valor bytes_fio) bytes on the wire, $(valor bytes_cru) raw ($(valor bytes_arquivos))," \
  "all in at $(valor baixados_ms) ms (median of: $(valor baixados_rodadas))"
echo "repeat visit (service worker), to the arena at full colours: $(valor repetida_cheio_ms) ms (median of: $(valor repetida_cheio_rodadas))"
echo "  to the first frame shown: $(valor repetida_ms) ms (median of: $(valor repetida_rodadas))"
echo "steps per second: throttled $(valor passos_lento), not $(valor passos_normal)" \
  "($(awk -v l="$(valor passos_lento)" -v n="$(valor passos_normal)" 'BEGIN { printf "%.3f", l / n }'))"
echo "from a swipe to the turn shown, steps: $(valor virada_passos)"
echo "chromium $(chromium --version 2>/dev/null | awk '{print $2}'); load average $(cut -d" " -f1-3 /proc/loadavg)"
