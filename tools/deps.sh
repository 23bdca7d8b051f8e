#!/usr/bin/env bash
# Installs the Debian packages the project needs: `deps.sh play` for building and playing,
# `deps.sh windows` for the Windows build (tools/windows.sh), `deps.sh web` for the browser build
# (tools/web.sh), `deps.sh placar` for the score server (./serve), `deps.sh check` for the tests
# and the Windows and web builds. As root it runs
# apt-get; otherwise it prints the one command to run and fails.
set -euo pipefail

jogo=(g++ make cmake pkg-config liballegro4-dev zlib1g-dev freepats x11-utils libcurl4-openssl-dev nlohmann-json3-dev)
testes=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick openbox libxtst-dev libxext-dev libx11-dev
        clang libclang-rt-14-dev dpkg-dev file lintian desktop-file-utils appstream icoutils
        shared-mime-info xdg-utils libglib2.0-bin libxml2-utils)
windows=(g++ cmake g++-mingw-w64-x86-64 wine googletest zip unzip xvfb xauth nsis locales)
# The web build: emcc and its Node, terser for the site's scripts, the native tools that make
# patches.dat (the play set), npm for the web tests' browser driver (unless the installed Node
# brings its own); the tests drive Debian's chromium, firefox-esr and WebKitGTK's MiniBrowser
# (through webkit2gtk-driver).
web=("${jogo[@]}" emscripten nodejs node-terser python3 zip)
command -v npm >/dev/null || web+=(npm)
testes_web=(chromium firefox-esr webkit2gtk-driver)
# The score server (placar/): HTTP, JSON, SQLite and PostgreSQL's client; its tests start a
# PostgreSQL cluster of their own.
placar=("${jogo[@]}" libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev)
testes_placar=(postgresql-15 python3)

case "${1:-play}" in
  play) pacotes=("${jogo[@]}") ;;
  windows) pacotes=("${windows[@]}") ;;
  web) pacotes=("${web[@]}") ;;
  placar) pacotes=("${placar[@]}" python3) ;;
  check) pacotes=("${jogo[@]}" "${testes[@]}" "${windows[@]}" "${web[@]}" "${testes_web[@]}" "${placar[@]}" "${testes_placar[@]}") ;;
  *) echo "usage: $0 [play|windows|web|placar|check]" >&2; exit 2 ;;
esac

faltam=()
for p in "${pacotes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltam+=("$p")
  fi
done
[ ${#faltam[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${faltam[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${faltam[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${faltam[*]}" >&2
  exit 1
fi
