#!/usr/bin/env bash
# Installs the browser driver of the web tests (puppeteer-core, exactly as package-lock.json pins
# it) into DESTINO/node_modules: npm.sh DESTINO. Skipped when DESTINO already holds this lockfile's
# install. No browser is downloaded: the tests drive Debian's /usr/bin/chromium.
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
destino=${1:?usage: npm.sh DESTINATION}
marca=$(cat "$aqui/package.json" "$aqui/package-lock.json" | sha256sum | cut -d' ' -f1)
mkdir -p "$destino"
# One caller at a time: two benches started together on a fresh build each removed the other's
# half-made install.
exec 9>"$destino/.trava"
flock 9
if [ "$(cat "$destino/.marca" 2>/dev/null)" = "$marca" ] && [ -d "$destino/node_modules/puppeteer-core" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "npm.sh: npm is missing (tools/deps.sh web installs it)" >&2; exit 1; }
cp "$aqui/package.json" "$aqui/package-lock.json" "$destino/"
cd "$destino"
rm -rf node_modules .marca
PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_HEADLESS_SHELL_DOWNLOAD=1 \
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
echo "$marca" > .marca
