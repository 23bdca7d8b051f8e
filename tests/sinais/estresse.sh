# 500 starts of the real game (real library, real window), each sent SIGTERM a random 0 to 400 ms
# after it began: every one must end within 10 s of the signal (the fade-in under way runs to its
# end first), with status 0 (or 143 when the signal came before the game's own handler was in
# place), and leave the record file with its old value or the run's. One that does not end is
# counted, ended by its process id, and the run goes on. Prints how many ended, how the statuses
# fell and how long it took. VIMBA_ESTRESSE_N sets the number of starts.
source "$(dirname "$0")/comum.sh"
N=${VIMBA_ESTRESSE_N:-500}
LIMITE_ESTRESSE_MS=10000

declare -A estados
terminaram=0
presos=()
inicio=$(date +%s)
e2e_prepara
for i in $(seq 1 "$N"); do
  printf '3\n' >"$PASTA/vimba.hi"
  rm -f "$PASTA/mensagem.txt"
  atraso=$((RANDOM % 401))
  (cd "$PASTA" && exec "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
  JOGO_PID=$!
  sleep "$(awk -v ms="$atraso" 'BEGIN{print ms/1000}')"
  desde=$(agora_ns)
  kill -TERM "$JOGO_PID" 2>/dev/null
  while kill -0 "$JOGO_PID" 2>/dev/null && [ $((($(agora_ns) - desde) / 1000000)) -le "$LIMITE_ESTRESSE_MS" ]; do
    sleep 0.02
  done
  if kill -0 "$JOGO_PID" 2>/dev/null; then
    presos+=("$i:${atraso}ms")
    e2e_termina
    continue
  fi
  wait "$JOGO_PID"
  STATUS=$?
  JOGO_PID=""
  terminaram=$((terminaram + 1))
  estados[$STATUS]=$((${estados[$STATUS]:-0} + 1))
  case "$STATUS" in
    0 | 143) ;;
    *) falha "start $i (SIGTERM after $atraso ms): status $STATUS; stderr: $(grep -v '^ALSA' "$PASTA/erros.txt" | tail -n 3)" ;;
  esac
  [ ! -e "$PASTA/mensagem.txt" ] || falha "start $i: a message box after the signal: $(e2e_mensagem)"
  confere_recorde_velho_ou_da_partida 3
done
resumo=""
for s in "${!estados[@]}"; do resumo+=" status $s: ${estados[$s]};"; done
echo "ended: $terminaram of $N in $(($(date +%s) - inicio)) s;$resumo"
[ "$terminaram" = "$N" ] || falha "only $terminaram of $N ended; still there after 10 s (start:delay): ${presos[*]}"
echo ok
