#!/usr/bin/env bash
# Writes the site's service worker (SITE/servico.js) from web/servico.js: the build's name (a
# digest of all its files) and every file of the site with its SHA-256, so a changed file makes
# a new worker. Called by tools/web.sh once the site is complete (and by the update test).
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
arquivos=$(printf '%s\n' "$lista" | awk 'BEGIN { printf "{" } { printf "%s\n  \"%s\": \"%s\"", (NR > 1 ? "," : ""), $2, $1 } END { printf "\n}" }')
python3 - "$modelo" "$versao" "$arquivos" > servico.js <<'PY'
import sys
modelo, versao, arquivos = sys.argv[1:4]
texto = open(modelo, encoding='utf-8').read()
sys.stdout.write(texto.replace('@VERSAO@', versao).replace('@ARQUIVOS@', arquivos))
PY
