#!/usr/bin/env bash
# Writes the site's service worker (SITE/servico.js) from web/servico.js: the build's name (a
# digest of all its files) and every file of the site with its SHA-256, so a changed file makes
# a new worker; a gzipped file (.gz) also with the SHA-256 of its content inflated, which is
# what a host that labels it Content-Encoding: gzip hands the browser. Called by tools/web.sh
# once the site is complete (and by the update test).
#   web/servico.sh SITE
set -euo pipefail
modelo="$(dirname "$0")/servico.js"
site=$1
cd "$site"
rm -f servico.js
lista=$(find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | while read -r f; do
  printf '%s %s\n' "$(sha256sum "$f" | cut -d' ' -f1)" "$f"
done)
versao=$(printf '%s\n' "$lista" | sha256sum | cut -c1-16)
# A JSON object of "digest name" lines.
objeto() { awk 'BEGIN { printf "{" } { printf "%s\n  \"%s\": \"%s\"", (NR > 1 ? "," : ""), $2, $1 } END { printf "\n}" }'; }
arquivos=$(printf '%s\n' "$lista" | objeto)
inflados=$(find . -maxdepth 1 -type f -name '*.gz' -printf '%f\n' | LC_ALL=C sort | while read -r f; do
  printf '%s %s\n' "$(gzip -dc "$f" | sha256sum | cut -d' ' -f1)" "$f"
done | objeto)
python3 - "$modelo" "$versao" "$arquivos" "$inflados" > servico.js <<'PY'
import sys
modelo, versao, arquivos, inflados = sys.argv[1:5]
texto = open(modelo, encoding='utf-8').read()
sys.stdout.write(texto.replace('@VERSAO@', versao).replace('@ARQUIVOS@', arquivos).replace('@INFLADOS@', inflados))
PY
