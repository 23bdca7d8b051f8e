# One event of a golden run removed, or turned: the check fails (status 1) and names a frame at
# or after that event's (the event that could not be taken, or the first checkpoint that differs).
# Arrows whose change the run shows (esc's first arrow is not one: it only moves a crash that
# restarts the snake in the same frame either way), early, mid-way and late in the run.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
MUDA=$VIMBA_BUILD/tests/muda_evento
e2e_prepara

for caso in "tira 1" "troca 3" "tira 5" "troca 8"; do
  quadro=$("$MUDA" "$VIMBA_REPLAYS/esc.vimba" "$PASTA/mudado.vimba" $caso) || falha "$caso: the tool failed"
  confere "$PASTA/mudado.vimba"
  [ "$STATUS" = 1 ] || falha "$caso (frame $quadro): status $STATUS: $SAIDA $ERROS"
  nomeado=$(printf '%s' "$SAIDA" | sed -n 's/^Confere: nao; .* quadro \([0-9]*\).*$/\1/p; s/^Confere: nao; o estado do ultimo quadro (\([0-9]*\)).*$/\1/p' | head -n 1)
  [ -n "$nomeado" ] && [ "$nomeado" -ge "$quadro" ] || falha "$caso (frame $quadro): no frame named, or an earlier one: $SAIDA"
  echo "$caso: the arrow at frame $quadro; the check names frame $nomeado"
done
echo ok
