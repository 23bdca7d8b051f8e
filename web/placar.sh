#!/usr/bin/env bash
# Points a built site (build-web/site, or the zip unpacked) at an online score server: writes
# SITE/placar.json ({"endereco": ADDRESS}) and puts the server's origin in the connect-src of the
# page's content policy (index.html), the one origin beside the page's own that the page may reach;
# then the service worker anew (its list holds index.html's digest). Without an address, takes
# both out again. The address follows the page's own rule (web/pagina/placar.js): https://, or
# http:// to this machine alone.
#   web/placar.sh SITE [ADDRESS]
set -euo pipefail
pasta=$(cd "$(dirname "$0")" && pwd)
site=${1:?usage: web/placar.sh SITE [ADDRESS]}
endereco=${2:-}
[ -f "$site/index.html" ] || { echo "placar.sh: no index.html in $site" >&2; exit 2; }
node - "$pasta/pagina" "$site" "$endereco" <<'JS'
const fs = require('fs');
const path = require('path');
const [pagina, site, endereco] = process.argv.slice(2);
const placar = require(path.join(pagina, 'placar.js'));
const indice = path.join(site, 'index.html');
let origem = null;
if (endereco) {
  const e = placar.endereco(JSON.stringify({ endereco }));
  if (!e) {
    console.error(`placar.sh: ${endereco}: not an https:// address (nor http:// to this machine)`);
    process.exit(2);
  }
  origem = placar.origem(e);
  fs.writeFileSync(path.join(site, 'placar.json'), JSON.stringify({ endereco: e }) + '\n');
} else {
  fs.rmSync(path.join(site, 'placar.json'), { force: true });
}
// connect-src as the build writes it ('self' alone), then the server's origin when there is one.
const html = fs.readFileSync(indice, 'utf8');
const novo = html.replace(/connect-src 'self'[^;"]*/, `connect-src 'self'${origem ? ' ' + origem : ''}`);
if (!/connect-src 'self'/.test(html)) {
  console.error('placar.sh: index.html has no connect-src \'self\' to extend');
  process.exit(2);
}
fs.writeFileSync(indice, novo);
JS
if [ -f "$site/servico.js" ]; then bash "$pasta/servico.sh" "$site"; fi
