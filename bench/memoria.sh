#!/usr/bin/env bash
# Peak resident memory of the game during play: VmHWM from /proc near the end of SEGUNDOS (60) of
# play (the scripted player, or the square), in MB, with sound mixed into ALSA's null device (music synthesizer and samples
# loaded, as with a sound card) and with no sound device (as here and in CI).
set -uo pipefail  # no -e: the helpers of tests/janela/e2e.sh test their own failures
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
segundos=${SEGUNDOS:-60}

# One steered game of $segundos; prints the peak resident memory in kB.
pico() {
  inicia_partida "$@"
  inicia_guia "$segundos"
  sleep "$segundos"
  local kb
  kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$JOGO_PID/status")
  termina_partida
  [ "$STATUS" = 0 ] || falha "the game ended with status $STATUS"
  rm -rf "$PASTA"
  echo "$kb ${GUIA// /_}"
}

read -r com_som guia < <(pico som)
read -r mudo _ < <(pico)
[ -n "$com_som" ] && [ -n "$mudo" ] || { echo "a game run failed" >&2; exit 1; }
awk -v s="$com_som" -v m="$mudo" -v t="$segundos" -v g="${guia//_/ }" \
  'BEGIN {printf "peak resident memory (VmHWM) after %d s of play: %.1f MB with sound, %.1f MB with no sound device (steered by the %s)\n", t, s / 1024, m / 1024, g}'
