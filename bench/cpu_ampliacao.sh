#!/usr/bin/env bash
# CPU use of the game at window zoom 1 and zoom 2, as a share of one core: utime + stime from
# /proc over SEGUNDOS (60) of play after the fade-in, steered by the scripted player (tests/jogador),
# no sound device, on a 1920 x 1080 24-bit virtual display of its own; then the ratio.
set -uo pipefail
source "$(dirname "$0")/comum.sh"
if [ "${VIMBA_AMPLIACAO_TELA:-}" != 1 ]; then
  VIMBA_AMPLIACAO_TELA=1 exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$@"
fi
segundos=${SEGUNDOS:-60}
constroi vimba || exit 1

# One steered game of $segundos at zoom $1; prints "CPU%".
partida() {
  VIMBA_ZOOM=$1 inicia_partida
  echo "zoom $1: window $(xdotool getwindowgeometry "$JANELA" | sed -n 's/^ *Geometry: //p')" >&2
  inicia_guia "$segundos"
  local r
  r=$(cpu_do_processo "$JOGO_PID" "$segundos")
  termina_partida
  [ "$STATUS" = 0 ] || falha "the game ended with status $STATUS"
  rm -rf "$PASTA"
  echo "$r ${GUIA// /_}"
}

read -r um _ guia < <(partida 1)
read -r dois _ _ < <(partida 2)
[ -n "$um" ] && [ -n "$dois" ] || { echo "a game run failed" >&2; exit 1; }
awk -v a="$um" -v b="$dois" -v t="$segundos" -v g="${guia//_/ }" -v c="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "CPU over %d s of play, share of one core: zoom 1 %.2f %%, zoom 2 %.2f %%, ratio %.2f (steered by the %s; load average %s)\n", t, a, b, b / a, g, c
}'
