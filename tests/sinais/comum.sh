# Shared by the signal tests: the end-to-end helpers of tests/janela/e2e.sh, and a wait for the game's
# end that times it from the signal.
source "$(dirname "${BASH_SOURCE[0]}")/../janela/e2e.sh"

LIMITE_MS=3000  # a signal must end the game within this

# Lengths a run can end with: five, plus four per meal.
comprimento_valido() {
  [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -ge 5 ] && [ $((($1 - 5) % 4)) = 0 ]
}

# Identity of the record file: inode, size, change time; equal means nobody touched it. "none"
# when there is no file.
identidade() { stat -c '%i %s %Z.%z' "$PASTA/vimba.hi" 2>/dev/null || echo none; }

# Waits up to 10 s until the game has taken the SIGTERM sent to it (none pending any more): two
# signals sent before it runs would be delivered as one.
espera_sinal_tomado() {
  local prazo=$((SECONDS + 10)) mascaras m pendente
  while [ "$SECONDS" -lt "$prazo" ]; do
    mascaras=$(awk '/^(SigPnd|ShdPnd):/ { print $2 }' "/proc/$JOGO_PID/status" 2>/dev/null)
    [ -n "$mascaras" ] || return 0   # already gone
    # SIGTERM is signal 15: bit 14 of the pending masks (thread's and process's).
    pendente=0
    for m in $mascaras; do (((16#$m & 0x4000) != 0)) && pendente=1; done
    [ "$pendente" = 0 ] && return 0
    sleep 0.02
  done
  falha "$momento: the SIGTERM was still pending after 10 s"
}

# Nanoseconds now.
agora_ns() { date +%s%N; }

# Waits for the game to end, up to $1 ms after the moment $2 (ns; default now): $STATUS, and
# $DURACAO_MS from that moment to the end. A game still there then is ended by its process id
# (e2e_termina) and the test fails.
espera_fim_ms() {
  local limite=$1 desde=${2:-$(agora_ns)}
  while kill -0 "$JOGO_PID" 2>/dev/null; do
    if [ $((($(agora_ns) - desde) / 1000000)) -gt "$limite" ]; then
      e2e_termina
      falha "the game was still there $limite ms after the signal (ended by its process id: status $STATUS)"
    fi
    sleep 0.02
  done
  DURACAO_MS=$((($(agora_ns) - desde) / 1000000))
  wait "$JOGO_PID"
  STATUS=$?
  JOGO_PID=""
}

# Fails unless the record file holds its old text $1 ("none": still no file) or a length a run
# can reach above it.
confere_recorde_velho_ou_da_partida() {
  local antes=$1 agora
  if [ "$antes" = none ] && [ ! -e "$PASTA/vimba.hi" ]; then return 0; fi
  agora=$(cat "$PASTA/vimba.hi" 2>/dev/null)
  [ "$agora" = "$antes" ] && return 0
  comprimento_valido "$agora" || falha "record file holds '$agora' (was '$antes')"
  [ "$antes" = none ] || [ "$agora" -gt "$antes" ] || falha "record file holds $agora, below the old $antes"
}
