#!/usr/bin/env bash
# CPU use of the game while it is played, as a share of one core: utime + stime from /proc over
# SEGUNDOS (60) after the fade-in, the game played by the scripted player (tests/jogador) or, if
# that cannot be built, steered round a square.
#  1. as here and in CI, with no sound device (the library plays nothing);
#  2. with sound mixed into ALSA's null device: that device takes sound faster than real time, so
#     the extra CPU is scaled by the measured speed to give the cost at real time;
#  3. the bare loop bench/laco_nu: same window, timers, copy and pace, no game.
set -uo pipefail  # no -e: the helpers of tests/janela/e2e.sh test their own failures
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
segundos=${SEGUNDOS:-60}
constroi vimba laco_nu || exit 1

# One steered game of $segundos; prints "CPU% sound-speed".
partida() {
  inicia_partida "$@"
  inicia_guia "$segundos"
  local r
  r=$(cpu_do_processo "$JOGO_PID" "$segundos" "$PASTA/som.raw")
  termina_partida
  [ "$STATUS" = 0 ] || falha "the game ended with status $STATUS"
  rm -rf "$PASTA"
  echo "$r ${GUIA// /_}"
}

read -r mudo _ guia < <(partida)
read -r com_som velocidade _ < <(partida som)
[ -n "$mudo" ] && [ -n "$com_som" ] || { echo "a game run failed" >&2; exit 1; }

"$construcao/bench/laco_nu" $((segundos + 10)) >/dev/null 2>&1 &
laco=$!
sleep 2
read -r nu _ < <(cpu_do_processo "$laco" "$segundos")
kill "$laco"; wait "$laco" 2>/dev/null

awk -v m="$mudo" -v s="$com_som" -v v="$velocidade" -v n="$nu" -v t="$segundos" -v c="$(cut -d' ' -f1-3 /proc/loadavg)" -v g="${guia//_/ }" 'BEGIN {
  printf "CPU over %d s of play, share of one core: game %.2f %% (no sound device); ", t, m
  if (v > 0.5) printf "with sound %.2f %% (mixing measured at %.2fx real time: %.2f %%); ", m + (s - m) / v, v, s
  else printf "with sound: not measured (no sound came out); "
  printf "bare loop %.2f %% (steered by the %s; load average %s)\n", n, g, c
}'
