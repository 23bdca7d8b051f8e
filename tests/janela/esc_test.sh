# Esc ends the run with status 0 and the end message. Held once the game runs, on a first run (no
# record file): the record message with the length reached, the record stored. Held down from
# start-up: exactly one frame runs, then the shutdown. A tap shorter than a frame's wait may go
# unseen, so the key is held for 200 ms.
source "$(dirname "$0")/e2e.sh"

# Lengths a run can end with: five, plus four per meal.
comprimento_valido() {
  [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -ge 5 ] && [ $((($1 - 5) % 4)) = 0 ]
}

# The record message with the length in the record file (at most $1 when given).
confere_recorde() {
  local n esperada
  n=$(cat "$PASTA/vimba.hi" 2>/dev/null)
  comprimento_valido "$n" || falha "record file holds '$n'"
  [ -z "${1:-}" ] || [ "$n" -le "$1" ] || falha "record $n after a single frame"
  esperada=$(printf "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  %d.   \n" "$n")
  [ "$(e2e_mensagem)" = "$esperada" ] || falha "message was: $(e2e_mensagem | od -c | head)"
}

echo "-- Esc held while the game runs, first run"
e2e_prepara
e2e_inicia
e2e_espera_cores
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
confere_recorde
rm -rf "$PASTA"

echo "-- Esc held down from start-up: one frame"
e2e_prepara
e2e_inicia
xdotool keydown Escape
e2e_espera_fim 20
xdotool keyup Escape
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
# One frame can at most eat the food item right in front of the entrance.
confere_recorde 9
echo ok
