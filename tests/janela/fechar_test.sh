# The window's close button (a WM_DELETE_WINDOW message, as a window manager sends it) ends the run
# like Esc: status 0 and the end message. Pressed once the game runs, on a first run (no record
# file: the record message, the record stored); pressed during the fade-in of the new game (the run
# ends after the first frame); and pressed on a run that stays below a stored record of 21 (the
# second message, the record file left alone).
source "$(dirname "$0")/e2e.sh"
FECHA=$VIMBA_BUILD/tests/fecha_janela
[ -x "$FECHA" ] || falha "$FECHA is not built"

# Lengths a run can end with: five, plus four per meal.
comprimento_valido() {
  [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -ge 5 ] && [ $((($1 - 5) % 4)) = 0 ]
}

# The record message with the length in the record file, which must be a length the run can reach.
confere_recorde() {
  local n
  n=$(cat "$PASTA/vimba.hi" 2>/dev/null)
  comprimento_valido "$n" || falha "record file holds '$n'"
  [ -z "${1:-}" ] || [ "$n" -le "$1" ] || falha "record $n after a single frame"
  local esperada
  esperada=$(printf "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  %d.   \n" "$n")
  [ "$(e2e_mensagem)" = "$esperada" ] || falha "message was: $(e2e_mensagem | od -c | head)"
}

fecha() {
  "$FECHA" "$JANELA" || falha "could not send the close message"
}

echo "-- closed while the game runs, first run"
e2e_prepara
e2e_inicia
e2e_espera_cores
fecha
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
confere_recorde
rm -rf "$PASTA"

echo "-- closed during the fade-in: one frame, then the end"
e2e_prepara
e2e_inicia
fecha
inicio=$(date +%s%N)
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
# One frame can at most eat the food item right in front of the entrance.
confere_recorde 9
echo "ended $(( ($(date +%s%N) - inicio) / 1000000 )) ms after the close button"
rm -rf "$PASTA"

echo "-- closed below a stored record of 21"
e2e_prepara
printf 21 >"$PASTA/vimba.hi"
e2e_inicia
e2e_espera_cores
fecha
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
[ "$(cat "$PASTA/vimba.hi")" = 21 ] || falha "record file now holds: $(cat "$PASTA/vimba.hi")"
mensagem=$(e2e_mensagem)
n=$(printf '%s' "$mensagem" | sed -n '1s/^Seu recorde nessa partida foi  \([0-9]*\)\.  $/\1/p')
comprimento_valido "$n" || falha "message was: $(printf '%s' "$mensagem" | od -c | head)"
esperada=$(printf "Seu recorde nessa partida foi  %d.  \n\n    O tamanho maximo e'  21.   \n" "$n")
[ "$mensagem" = "$esperada" ] || falha "message was: $(printf '%s' "$mensagem" | od -c | head)"
echo ok
